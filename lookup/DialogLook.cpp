#include "lookup/DialogLook.h"

#include <QDialog>
#include <QMenu>
#include <QRadioButton>

#include "platform/ui/DesignFont.h"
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
        QPalette navy = b->palette();
        navy.setColor(QPalette::ButtonText, QColor(0x00, 0x00, 0x80));
        b->setPalette(navy);
        b->setFont(ui::designFont("MS Sans Serif", 11, true));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    for (QRadioButton *r : caseOptions)
        r->setFont(ui::designFont("Tahoma", 9, true));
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

} // namespace r08::lookup
