/*
 * Forwards a popup menu's status tips to a widget as QStatusTipEvents, which Qt passes up to that
 * widget's window.
 */
#include "ui/popup_status_tips.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QStatusTipEvent>

namespace vantaro {

namespace {

void SendStatusTip(QWidget* owner, const QString& tip) {
    if (owner == nullptr) return;
    QStatusTipEvent event(tip);
    QCoreApplication::sendEvent(owner, &event);
}

}  // namespace

void ForwardStatusTips(QMenu& menu, QWidget& owner) {
    // The QPointer turns the send into nothing if the owner is already gone when a signal arrives.
    QPointer<QWidget> target(&owner);
    QObject::connect(&menu, &QMenu::hovered, &owner,
                     [target](QAction* action) { SendStatusTip(target, action->statusTip()); });
    QObject::connect(&menu, &QMenu::aboutToHide, &owner,
                     [target] { SendStatusTip(target, QString()); });
}

}  // namespace vantaro
