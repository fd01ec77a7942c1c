#pragma once
// Keeps one top-level window directly below another on an X server, whatever
// restacks them. With a window manager it watches the stacking order the
// manager publishes and asks it to raise the upper window or lower the lower
// one, as the player's raise or lower asked for; without one it watches the
// root window's children and restacks the lower window itself, and keeps the
// upper window's own windows (its questions, its menus) above it.

#include <QtGlobal>

#ifndef Q_OS_WIN

#include <QObject>
#include <QPointer>
#include <QVector>
#include <QWindow>

#include <cstdint>

struct xcb_connection_t;
class QSocketNotifier;

class X11WindowStacking : public QObject
{
    Q_OBJECT

public:
    // Null where the windows are not on an X server.
    static X11WindowStacking *connect(QObject *parent);
    ~X11WindowStacking() override;

    // From now on lower stays directly below upper.
    void keep(QWindow *lower, QWindow *upper);
    bool keeps(const QWindow *lower, const QWindow *upper) const { return lower == this->lower && upper == this->upper; }
    // Puts the pair in order now.
    void restoreOrder();

private:
    X11WindowStacking(xcb_connection_t *connection, uint32_t root, QObject *parent);
    void readEvents();
    void scheduleCheck();
    // The shown top-level windows, bottom first, and whether a window
    // manager published them.
    QVector<uint32_t> stackingOrder(bool *managed);
    void orderManaged(const QVector<uint32_t> &order, uint32_t lowerId, uint32_t upperId);
    void orderBare(const QVector<uint32_t> &order, uint32_t lowerId, uint32_t upperId);
    void restack(uint32_t window, uint32_t sibling, uint32_t mode);

    xcb_connection_t *connection = nullptr;
    uint32_t root = 0;
    uint32_t clientListStacking = 0;
    QSocketNotifier *notifier = nullptr;
    QPointer<QWindow> lower;
    QPointer<QWindow> upper;
    bool checkScheduled = false;
    // The last order read came from a window manager.
    bool managedLastTime = false;
    // The last order in which the pair lay together: which of the two moved
    // away from the other tells whether to raise or to lower.
    QVector<uint32_t> lastGoodOrder;
    // Repairs asked of the window manager since the pair last lay together;
    // one that refuses them is not asked for ever.
    int repairsAsked = 0;
};

#endif
