#pragma once

#include <utility>

namespace r08::ui {

// Makes a window and then lets it finish its creation (its FormCreate handler), once every part of
// it, the derived window's included, exists and has bound its handlers.
template <class Form, class... Args> Form *createForm(Args &&...args) {
    auto *form = new Form(std::forward<Args>(args)...);
    form->AfterConstruction();
    return form;
}

} // namespace r08::ui
