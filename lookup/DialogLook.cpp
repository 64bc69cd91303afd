#include "lookup/DialogLook.h"

#include <QAction>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QRadioButton>

#include "platform/ui/DesignFont.h"
#include "platform/ui/KeyPreview.h"
#include "platform/ui/TSpeedButton.h"

namespace r08::lookup {

void styleSearchWindow(QDialog &dialog, std::initializer_list<QWidget *> whitePanels,
                       std::initializer_list<ui::TSpeedButton *> toolBarButtons,
                       std::initializer_list<QRadioButton *> caseOptions) {
    dialog.setFont(ui::designFont("MS Sans Serif", 11));
    QPalette text = dialog.palette();
    text.setColor(QPalette::WindowText, Qt::black);
    dialog.setPalette(text);
    // A modal lookup: a title bar with the close box only.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    for (QWidget *w : whitePanels) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, Qt::white);
        w->setPalette(palette);
        w->setAutoFillBackground(true);
    }
    for (ui::TSpeedButton *b : toolBarButtons) {
        b->setCaptionColor(QColor(0x00, 0x00, 0x80));
        b->setFont(ui::designFont("MS Sans Serif", 11, true));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    for (QRadioButton *r : caseOptions)
        r->setFont(ui::designFont("Tahoma", 9, true));
}

SearchMenus createSearchMenus(QDialog &dialog) {
    SearchMenus m{};
    const auto item = [](QMenu *menu, const char *name, const char *caption, QKeySequence shortcut) {
        QAction *action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(name);
        action->setShortcut(shortcut);
        return action;
    };
    m.PopupMenu1 = new QMenu(&dialog);
    m.PopupMenu1->setObjectName("PopupMenu1");
    m.Pesquisar1 = item(m.PopupMenu1, "Pesquisar1", "&Localizar", QKeySequence(Qt::Key_F3));
    m.PopupMenu1->addSeparator();
    m.OK1 = item(m.PopupMenu1, "OK1", "OK", QKeySequence(Qt::Key_Return));
    m.Cancela1 = item(m.PopupMenu1, "Cancela1", "Cancela", QKeySequence(Qt::Key_Escape));
    m.PopupMenu2 = new QMenu(&dialog);
    m.PopupMenu2->setObjectName("PopupMenu2");
    m.Localizar1 = item(m.PopupMenu2, "Localizar1", "Localizar", QKeySequence(Qt::Key_Return));
    return m;
}

void attachContextMenus(QDialog &dialog, QMenu *windowMenu, std::initializer_list<QWidget *> others,
                        QWidget *searchText, QMenu *searchTextMenu) {
    const auto attach = [](QWidget *w, QMenu *menu) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(w, &QWidget::customContextMenuRequested, menu,
                         [w, menu](const QPoint &at) { menu->popup(w->mapToGlobal(at)); });
    };
    attach(&dialog, windowMenu);
    for (QWidget *w : others)
        attach(w, windowMenu);
    attach(searchText, searchTextMenu);
}

void installSearchKeys(QDialog &dialog, const SearchMenus &menus, QWidget *searchText) {
    new ui::KeyPreview(&dialog, [menus, searchText](QWidget *target, QKeyEvent *event) {
        const auto run = [](QAction *action) {
            if (action->isEnabled())
                action->trigger();
            return true;
        };
        const int key = event->key();
        if (key == Qt::Key_Escape)
            return run(menus.Cancela1);
        if (key == Qt::Key_F3)
            return run(menus.Pesquisar1);
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return run(target == searchText ? menus.Localizar1 : menus.OK1);
        return false;
    });
}

} // namespace r08::lookup
