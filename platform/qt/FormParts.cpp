/*
 * Helpers that forms call while building their parts. SetHint splits a hint at its first bar.
 * MakeAction names a new action, sets its caption and hint, and runs its handler through
 * RunGuarded with the window. DrawnIcon paints on a transparent square pixmap scaled from a
 * 32-unit grid.
 */
#include "platform/qt/FormParts.h"

#include <QAction>
#include <QPainter>
#include <QWidget>

#include "platform/qt/ErrorReport.h"

void SetHint(QAction& action, const QString& hint)
{
    if (hint.isEmpty()) return;
    const qsizetype bar = hint.indexOf('|');
    action.setToolTip(bar < 0 ? hint : hint.left(bar));
    action.setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

QAction* MakeAction(QWidget* window, QObject* owner, const QString& name, const QString& caption,
                    const QString& hint, std::function<void()> handler)
{
    auto* action = new QAction(caption, owner);
    action->setObjectName(name);
    SetHint(*action, hint);
    // Because the window is the context object, the connection ends when the window is destroyed.
    QObject::connect(action, &QAction::triggered, window,
                     [window, handler = std::move(handler)]() { RunGuarded(window, handler); });
    return action;
}

QPixmap DrawnIcon(int size, const std::function<void(QPainter&)>& draw)
{
    QPixmap icon(size, size);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);
    draw(painter);
    return icon;
}
