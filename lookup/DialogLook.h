#pragma once

// What the two search dialogs share of their look: the white tool-bar strip with flat bold navy
// buttons, the design's fonts, the two context menus and the keyboard map.

#include <initializer_list>

class QAction;
class QDialog;
class QMenu;
class QRadioButton;
class QWidget;

namespace r08::ui {
class TSpeedButton;
}

namespace r08::lookup {

void styleSearchWindow(QDialog &dialog, std::initializer_list<QWidget *> whitePanels,
                       std::initializer_list<ui::TSpeedButton *> toolBarButtons,
                       std::initializer_list<QRadioButton *> caseOptions);

// The two context menus of a search dialog: the window's (Localizar F3, OK Enter, Cancela Esc) and
// the search text's (Localizar Enter).
struct SearchMenus {
    QMenu *PopupMenu1;
    QAction *Pesquisar1;
    QAction *OK1;
    QAction *Cancela1;
    QMenu *PopupMenu2;
    QAction *Localizar1;
};
SearchMenus createSearchMenus(QDialog &dialog);

// The window's context menu on the window and `others`; the search text's own on the search text.
void attachContextMenus(QDialog &dialog, QMenu *windowMenu, std::initializer_list<QWidget *> others,
                        QWidget *searchText, QMenu *searchTextMenu);

// The dialog's keyboard map, seen before the control that has the focus: Esc cancels, F3 searches,
// Enter finds in the search text and confirms elsewhere (each through its menu item, while enabled).
void installSearchKeys(QDialog &dialog, const SearchMenus &menus, QWidget *searchText);

} // namespace r08::lookup
