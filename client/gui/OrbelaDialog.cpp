/*
 * Runs the client's title-bar window and, through it, the whole client. It pairs itself with a
 * parentless body window (BackgroundDialog) through PairedWindows, which moves, maximises,
 * minimises and hides the two together; each time the body is placed, the title bar lays out its
 * items for the body's width. Start-up goes in two stages: the constructor shows the pair and,
 * after the store page loads or 3 s, looks up the host and checks the version. Only
 * getNoNeedUpdateOrbela then creates the push panel, download manager, database and worker thread,
 * and clears servicesPending, which the destructor and several methods test. Game work is
 * forwarded to GameRoad; the exit saves state, sends its posts and quits once they are answered or
 * 5 s have passed.
 */
#include "gui/OrbelaDialog.h"
#include "ui_OrbelaDialog.h"

#include "core/AppFolders.h"
#include "core/PushPanelPlacement.h"
#include "core/WindowOnScreen.h"
#include "core/WindowPlacement.h"
#include "core/ServiceHosts.h"
#include "core/UpdateHandOver.h"
#include "core/download/DownloadManager.h"
#include "core/game/LocalDatabase.h"
#include "core/game/StoredGames.h"
#include "core/game/VRAppInfo.h"
#include "core/webapi/ServiceRequest.h"
#include "core/webapi/MessageSigning.h"
#include "core/webapi/QuaNetworkPost.h"
#include "core/webapi/QuaNetworkRequest.h"
#include "core/webapi/StatisticsHits.h"
#include "gui/BackgroundDialog.h"
#include "gui/AvatorForm.h"
#include "gui/NetworkPicture.h"
#include "gui/PairedWindows.h"
#include "gui/ScreenArea.h"
#include "gui/account/loginDialog.h"
#include "gui/games/mangerForm.h"
#include "core/PageLinks.h"
#include "core/webapi/LoginForm.h"
#include "gui/WindowAnimations.h"
#include "gui/popups/PopupWindowDialog.h"
#include "gui/popups/pushWebDialog.h"
#include "gui/web/SystemBrowser.h"
#include "gui/web/WebActivityForm.h"
#include "gui/web/WebExchangeForm.h"
#include "gui/web/WebGameForm.h"
#include "gui/web/WebPushForm.h"
#include "gui/web/webUserCentralForm.h"
#include "platform/PlatformDesktop.h"
#include "platform/PlatformServices.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QImage>
#include <QMouseEvent>
#include <QShowEvent>
#include <QWindow>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QSaveFile>
#include <QSystemTrayIcon>
#include <QTimer>

#include <memory>

// Read only by the constructor, so setStartUpChecksEnabled must be called before the window is
// built to have any effect.
bool OrbelaDialog::startUpChecksEnabled = true;

// The images live in a static library, whose resources must be registered by hand.
static void registerClientResources()
{
    // Registers the resource bundle named res so that the ":/res/res/..." paths used by the form,
    // the style sheets and the tray resolve; the constructor calls this before setupUi.
    Q_INIT_RESOURCE(res);
}

namespace {
// Builds a three-state border-image style; for example, the prefix "max" uses max_normal.png,
// max_hover.png and max_pressed.png under :/res/res/.
QString imageButtonStyle(const QString &prefix)
{
    return QStringLiteral("QPushButton{border:none;border-image:url(:/res/res/%1_normal.png);}"
                          "QPushButton:hover{border-image:url(:/res/res/%1_hover.png);}"
                          "QPushButton:pressed{border-image:url(:/res/res/%1_pressed.png);}")
        .arg(prefix);
}
} // namespace

OrbelaDialog::OrbelaDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::OrbelaDialog)
{
    registerClientResources();
    // Keeps every flag except the window type, takes the type the platform gives for a paired
    // dialog, and drops the frame, since the client draws its own title bar.
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | desktopPlatform().pairWindowType(Qt::Dialog)
                   | Qt::FramelessWindowHint);
    // Lets the semi-transparent band drawn in paintEvent (alpha 50) show what lies behind the
    // window.
    setAttribute(Qt::WA_TranslucentBackground);
    ui->setupUi(this);
    // Never taller than its 74 pixels, also when the window manager maximises it.
    setFixedHeight(kTitleBarHeight);
    setWindowTitle(QStringLiteral("Orbela游戏平台"));
    // GameRoad is handed this window and settings; its two game signals are relayed as this
    // window's own.
    road = new GameRoad(*this, settings, this);
    connect(road, &GameRoad::sendGameNeed2Update, this, &OrbelaDialog::sendGameNeed2Update);
    connect(road, &GameRoad::sendGameNeed2Buy, this, &OrbelaDialog::sendGameNeed2Buy);
    const ScreenAreas screens = screenAreas();
    const int minimumWidth = minimumWindowWidth();
    // The default rectangle is computed from the available and primary screen areas and the width
    // at which every title-bar item fits.
    setDefaultWindowRectForSaving(getDefaultWindowRect(screens.available, screens.primary, minimumWidth));
    // The stored rectangle, on a screen there is now, is the one a maximised start restores to.
    const QRect normal = getWindowRect(screens.available, screens.primary, minimumWidth);
    const AppSettings &stored = loadSettings();
    // The start is maximised only when the stored settings are valid and say so; otherwise the
    // pair opens at the normal rectangle.
    const WindowPlacement placement(normal, stored.valid && stored.isMaximized);
    if (placement.isMaximized())
        setMaximizeButtonImages(true);

    ui->progressBar->hide();
    // Cached once; nativeEvent reads it to decide whether a window-position change reactivates the
    // body.
    isWin62 = isWindowsVersion62();

    // Without a parent the body is its own top-level window, so the destructor deletes it by hand.
    body = new BackgroundDialog(nullptr);
    // The window manager may not squeeze either window below the width at
    // which the title bar's items overlap (tiling, a keyboard resize), where
    // the screen is that wide.
    const int narrowestWidth = qMin(titleBarLayout().narrowestWidth(), availablePrimaryScreenArea().width());
    // The pair is a child of this window, but the destructor deletes it explicitly before the
    // body.
    windows = new PairedWindows(this, body, placement, narrowestWidth, this);
    // Every time the body gets a new rectangle, the title bar is laid out for the body's width and
    // the push panel is re-placed, so both follow the body.
    connect(windows, &PairedWindows::bodyPlaced, this, [this](const QRect &bodyRect) {
        layoutTitleBar(bodyRect.width());
        placePushPanel();
    });
    connect(windows, &PairedWindows::maximizedChanged, this, &OrbelaDialog::setMaximizeButtonImages);
    // Saved at once, so that a kill or a lost display keeps the pair's place.
    connect(windows, &PairedWindows::settled, this, &OrbelaDialog::saveWindowState);
    // Started only after the connections above, so the first placement already reaches the layout
    // and the saved state.
    windows->start();
    activateWindow();

    // The look-up and the version check (and the services after it) wait
    // until the store page has loaded, or a short while, so that their work
    // never holds the first page.
    if (startUpChecksEnabled) {
        // A single-shot timer whose 3000 ms start is the fallback; a finished store page restarts
        // it with 0, so the checks run at the next pass of the event loop instead.
        auto *startChecks = new QTimer(this);
        startChecks->setSingleShot(true);
        connect(startChecks, &QTimer::timeout, this, [this, startChecks]() {
            startChecks->deleteLater();
            // The look-up is asynchronous; its answer arrives in lookedUpHost. The update check is
            // started right after it without waiting for the look-up.
            QHostInfo::lookupHost(hostNameOnly(appApiHost()), this, SLOT(lookedUpHost(QHostInfo)));
            startUpdateCheck();
        });
        // The timer is the context of this connection, so once it is deleted, later page loads no
        // longer restart it.
        connect(WebGameForm::instance(), &WebFormBase::sendLoadFinished, startChecks,
                [startChecks]() { startChecks->start(0); });
        startChecks->start(3000);
    }

    // All four tabs share one slot, which tells them apart by sender().
    for (QRadioButton *tab : {ui->gameRadioBtn, ui->activityRadioBtn, ui->exchangeRadioBtn, ui->localRadioBtn})
        connect(tab, &QRadioButton::clicked, this, &OrbelaDialog::onRadioBtnClicked);
    // Load progress from all four web pages drives the single progress bar under the title bar.
    for (WebTabForm *page : std::initializer_list<WebTabForm *>{WebActivityForm::instance(), WebExchangeForm::instance(),
                                                                WebGameForm::instance(), webUserCentralForm::instance()})
        connect(page, &WebTabForm::sendLoadProcess, this, &OrbelaDialog::getLoadProgress);
    // Only the store and activity pages receive the local games' status when they finish loading.
    for (WebTabForm *page : std::initializer_list<WebTabForm *>{WebActivityForm::instance(), WebGameForm::instance()})
        connect(page, &WebFormBase::sendLoadFinished, this, &OrbelaDialog::getLoadFinished);

    removeUpdaterCopy(QApplication::applicationDirPath());
    // Creates the Apps folder beside the executable; when the folder is already there, mkdir
    // simply returns false.
    QDir().mkdir(QApplication::applicationDirPath() + QStringLiteral("/Apps"));

    // From here on, settings holds what was stored for the window, the device and the install
    // options.
    settings = loadWindowSettings();
    setupOnlineField();
    moveTabMarkerTo(ui->gameRadioBtn);
    createTrayIcon();

    // A second start of the client reaches this instance through the platform, which then calls
    // handOverReceived.
    platform().listenForHandOver(this, [this]() { handOverReceived(); });

    // Every login answer, the automatic login's too, applies the user once.
    QuaNetworkPost::setLoginApplier([](const QString &uid, const QString &nickname, const QString &avatar) {
        // Goes through the latest instance, so an answer that arrives when no window exists does
        // nothing. The avatar and session are set first, then the pages hear of the login, then
        // the login dialog.
        if (OrbelaDialog *window = OrbelaDialog::instance()) {
            window->downloadAvator(uid, nickname, avatar);
            window->callLoginCallback();
            loginDialog::webLogin();
        }
    });
}

OrbelaDialog::~OrbelaDialog()
{
    // Nulled so that nothing that runs during the rest of the teardown uses the deleted form.
    delete ui;
    ui = nullptr;
    // Destroying the body moves the activation to the title bar, whose
    // messages must not reach a body that is half gone.
    BackgroundDialog *closing = body;
    body = nullptr;
    delete windows;
    windows = nullptr;
    pushPanel = nullptr; // a child of the body
    delete closing;
    // The manager, the worker and the database exist only once getNoNeedUpdateOrbela has run;
    // before that they were never created.
    if (!servicesPending) {
        // Shut down before deletion, so its tasks stop while this window still exists.
        downloadManager->Shutdown();
        delete downloadManager;
        downloadManager = nullptr;
        // The timers go with the thread's end, on the thread they live in.
        worker->quit();
        // Blocks until the thread has ended, so the worker is deleted only after it has stopped.
        worker->wait();
        delete worker;
        worker = nullptr;
        // The database was closed after start-up read from it; only the object is left to free.
        delete database;
        database = nullptr;
    }
}

PopupWindowDialog *OrbelaDialog::lastPopup() const
{
    return popup;
}

void OrbelaDialog::setStartUpChecksEnabled(bool enabled)
{
    startUpChecksEnabled = enabled;
}

void OrbelaDialog::setupOnlineField()
{
    // The 28-pixel left margin keeps the text clear of the icon placed below at x 8 with width 18,
    // which ends at x 26.
    QLineEdit *field = ui->onlinePeople;
    field->setTextMargins(28, 0, 0, 0);
    field->setText(QStringLiteral("在线：0人"));
    field->setStyleSheet(QStringLiteral("QLineEdit{font-family:'Microsoft YaHei';font-size:12px;color:#FFFFFF;"
                                        "background:#A79674;border:none;border-radius:8px;}"));
    field->setAlignment(Qt::AlignHCenter);
    field->setEnabled(false);
    // Shown or hidden by layoutTitleBar, as the window's width allows.
    auto *icon = new QFrame(field);
    icon->setObjectName(QStringLiteral("folder"));
    icon->setGeometry(8, 4, 18, 11);
    icon->setStyleSheet(QStringLiteral("QFrame#folder{border-image:url(:/res/res/online_user.png)}"));
    icon->setCursor(Qt::PointingHandCursor);
    icon->setEnabled(false);
    icon->show();
}

QWidget *OrbelaDialog::titleBarItem(TitleBarLayout::Item item) const
{
    // The order of this array must match TitleBarLayout's items, because the item's value indexes
    // it; the array is rebuilt on each call from the current form.
    QWidget *const items[TitleBarLayout::ItemCount] = {
        ui->avatorWidget, ui->split_left, ui->deviceBtn, ui->gameRadioBtn, ui->activityRadioBtn,
        ui->exchangeRadioBtn, ui->localRadioBtn, ui->closeBtn, ui->maxBtn, ui->minBtn, ui->split_right,
        ui->setBtn, ui->onlinePeople};
    return items[item];
}

TitleBarLayout OrbelaDialog::titleBarLayout() const
{
    // Gathers the items' current sizes in item order; TitleBarLayout computes every position from
    // these.
    QVector<QSize> sizes;
    for (int i = 0; i < TitleBarLayout::ItemCount; ++i)
        sizes << titleBarItem(TitleBarLayout::Item(i))->size();
    return TitleBarLayout(sizes);
}

int OrbelaDialog::minimumWindowWidth() const
{
    // The narrowest width at which every title-bar item still fits.
    return titleBarLayout().fullWidth();
}

void OrbelaDialog::layoutTitleBar(int w)
{
    // Each item is moved to its place for width w; the online field is shown only where the layout
    // leaves room, and the drag area is kept for double-clicks.
    const TitleBarLayout layout = titleBarLayout();
    for (int i = 0; i < TitleBarLayout::ItemCount; ++i) {
        const auto item = TitleBarLayout::Item(i);
        titleBarItem(item)->move(layout.place(item, w).topLeft());
    }
    ui->onlinePeople->setVisible(layout.showsOnlineField(w));
    dragRect = layout.dragArea(w);
}

void OrbelaDialog::setMaximizeButtonImages(bool restore)
{
    ui->maxBtn->setStyleSheet(imageButtonStyle(restore ? QStringLiteral("restore") : QStringLiteral("max")));
}

void OrbelaDialog::moveTabMarkerTo(QWidget *tab)
{
    QLabel *marker = ui->lb_titlebar_btn_change;
    // Puts the marker's bottom edge on the tab's bottom edge; for example, a tab at y 20 and 54
    // high with a 4-pixel marker gives y 70.
    const QPoint target(tab->x(), tab->y() + tab->height() - marker->height());
    animateMove(marker, target, QEasingCurve(QEasingCurve::OutBounce));
}

// Pressing, dragging and releasing are all handed to the pair, which moves both windows together.
void OrbelaDialog::mousePressEvent(QMouseEvent *event)
{
    windows->titleBarPressed(event);
}

void OrbelaDialog::mouseMoveEvent(QMouseEvent *event)
{
    windows->titleBarDragged(event);
}

void OrbelaDialog::mouseReleaseEvent(QMouseEvent *event)
{
    windows->titleBarReleased(event);
}

void OrbelaDialog::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only a double-click inside the drag area toggles maximisation; the event is accepted either
    // way.
    if (dragRect.contains(event->pos()))
        on_maxBtn_clicked();
    event->accept();
}

bool OrbelaDialog::isMaximizedState() const
{
    return windows->isMaximized();
}

void OrbelaDialog::on_maxBtn_clicked()
{
    toggleMaximized(false);
}

// byWindowManager tells the pair whether the window manager asked; the maximise button and a
// double-click pass false.
void OrbelaDialog::toggleMaximized(bool byWindowManager)
{
    windows->toggleMaximized(byWindowManager);
}

void OrbelaDialog::on_minBtn_clicked()
{
    windows->minimise();
}

// Hides both windows into the tray after a 10-second tray message; without a visible tray it
// minimises instead.
void OrbelaDialog::HideOrbela()
{
    // Without a tray nothing could bring hidden windows back.
    if (!trayIcon || !trayIcon->isVisible()) {
        on_minBtn_clicked();
        return;
    }
    trayIcon->showMessage(QStringLiteral("温馨提示："),
                              QStringLiteral("%1已经隐藏到这里了！").arg(QStringLiteral("Orbela游戏平台")),
                              QSystemTrayIcon::Information, 10000);
    windows->hide();
}

void OrbelaDialog::ShowOrbela()
{
    windows->show();
}

void OrbelaDialog::changeEvent(QEvent *event)
{
    // windows is null until the constructor creates the pair and again after the destructor
    // deletes it, and state changes can arrive in both spans.
    if (event->type() == QEvent::WindowStateChange && windows)
        windows->titleBarStateChanged(event);
    QDialog::changeEvent(event);
}

void OrbelaDialog::showEvent(QShowEvent *event)
{
    // The pair hears of the show before the base class handles it and again after, and learns
    // whether the window system started it.
    windows->titleBarShowing(event->spontaneous());
    QDialog::showEvent(event);
    windows->titleBarShown();
}

void OrbelaDialog::handOverReceived()
{
    qInfo() << "[Mivo] a second start asked the running client to come forward";
    // Hidden, stashed or minimised windows are shown first; then the platform switches to this
    // window and the body is activated before the title bar, so the title bar ends up active.
    if (!isVisible() || windows->isStashed() || (windowState() & Qt::WindowMinimized))
        ShowOrbela();
    desktopPlatform().switchToWindow(windowHandle());
    body->activateWindow();
    activateWindow();
}

bool OrbelaDialog::nativeEvent(const QByteArray &eventType, void *message, long *result)
{
    if (!windows)
        return QDialog::nativeEvent(eventType, message, result);
    using NativeMessage = PlatformDesktop::NativeMessage;
    // Every native message is first classified by the platform; the checks below act only on the
    // kinds the platform recognises.
    const NativeMessage kind = desktopPlatform().classifyNativeEvent(eventType, message);
    if (kind == NativeMessage::HandOver)
        handOverReceived();
    // Outside Windows 6.2 a position change reactivates the body, except while the pair is being
    // dragged.
    if (!isWin62 && kind == NativeMessage::WindowPosChanging && !windows->isDragging())
        body->activateWindow();
    // For a system command or a close command, a body that was stashed is put back and activated.
    if (kind == NativeMessage::SystemCommand || kind == NativeMessage::CloseCommand) {
        // Only a body that a minimise or hide emptied is put back; a dragged
        // body keeps its place.
        windows->unstashBody();
        body->activateWindow();
        // The close command is answered here with result 0 and returns true, so the base class
        // never handles it; the user is asked instead.
        if (kind == NativeMessage::CloseCommand) {
            on_closeBtn_clicked();
            if (result)
                *result = 0;
            return true;
        }
    }
    return QDialog::nativeEvent(eventType, message, result);
}

void OrbelaDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape is dropped before the base class, which would otherwise reject the dialog.
    if (event->key() == Qt::Key_Escape)
        return;
    // Ctrl+1 to Ctrl+4 pick the tabs in title-bar order; every key except Escape still reaches the
    // base class afterwards.
    if (event->modifiers() & Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_1:
            switchToGame();
            break;
        case Qt::Key_2:
            switchToActivity();
            break;
        case Qt::Key_3:
            switchToExchange();
            break;
        case Qt::Key_4:
            switchToManager();
            break;
        case Qt::Key_Home:
            // The user-centre address arrives with the user's info and is cleared on logout, so
            // Ctrl+Home works only while a user is logged in.
            if (!userCentreUrl.isEmpty())
                switchToUserCentral(userCentreUrl);
            break;
        default:
            break;
        }
    }
    QDialog::keyPressEvent(event);
}

void OrbelaDialog::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    // Darkens only the title band, kTitleBarHeight high, over the translucent background.
    painter.fillRect(QRect(0, 0, width(), kTitleBarHeight), QColor(27, 27, 29, 50));
}

void OrbelaDialog::resizeEvent(QResizeEvent *event)
{
    // Items are laid out for the title bar's own width, and the progress bar spans it at 2 pixels
    // high.
    layoutTitleBar(width());
    ui->progressBar->resize(width(), 2);
    QDialog::resizeEvent(event);
}

void OrbelaDialog::onRadioBtnClicked()
{
    // Without a window manager the minimised title bar stays on screen: a tab
    // clicked there brings the body back.
    if (windows->isStashed())
        ShowOrbela();
    // Assumes the slot was reached through a tab's signal; any other sender switches no page.
    QObject *tab = sender();
    if (tab == ui->gameRadioBtn)
        switchToGame();
    else if (tab == ui->activityRadioBtn)
        switchToActivity();
    else if (tab == ui->exchangeRadioBtn)
        switchToExchange();
    else if (tab == ui->localRadioBtn)
        switchToManager();
    // The body is activated before the title bar, so the title bar ends up in front.
    body->activateWindow();
    activateWindow();
}

// Checks the tab, moves the marker, shows the matching page through the member pointer, then
// activates the title bar.
void OrbelaDialog::selectTab(QRadioButton *tab, void (BackgroundDialog::*showPage)())
{
    tab->setChecked(true);
    moveTabMarkerTo(tab);
    (body->*showPage)();
    activateWindow();
}

// After switching, the store page receives the local games' status, as the activity page does in
// switchToActivity.
void OrbelaDialog::switchToGame()
{
    selectTab(ui->gameRadioBtn, &BackgroundDialog::showGamePage);
    if (WebGameForm *store = WebGameForm::instance())
        store->callStatusCallback(QString::fromUtf8(localGamesStatusJson()));
}

void OrbelaDialog::switchToActivity()
{
    selectTab(ui->activityRadioBtn, &BackgroundDialog::showActivityPage);
    if (WebActivityForm *activity = WebActivityForm::instance())
        activity->callStatusCallback(QString::fromUtf8(localGamesStatusJson()));
}

void OrbelaDialog::switchToExchange()
{
    selectTab(ui->exchangeRadioBtn, &BackgroundDialog::showExchangePage);
}

void OrbelaDialog::switchToManager()
{
    selectTab(ui->localRadioBtn, &BackgroundDialog::showManagerPage);
    // Update status is requested only after the services have started.
    if (!servicesPending)
        requestGameUpdateStatus();
}

void OrbelaDialog::switchToUserCentral(const QString &url)
{
    // This tab is not among the title-bar items, so the marker moves to a fixed point rather than
    // to a button.
    ui->userCentralRadioButton->setChecked(true);
    animateMove(ui->lb_titlebar_btn_change, QPoint(-166, 71), QEasingCurve(QEasingCurve::OutBounce));
    body->showUserCentralPage();
    if (webUserCentralForm *page = webUserCentralForm::instance())
        page->createView(url);
}

void OrbelaDialog::getLoadProgress(int progress)
{
    // Each report shows the bar; reaching 100 hides it again.
    ui->progressBar->show();
    ui->progressBar->setValue(progress);
    if (progress == 100)
        ui->progressBar->hide();
}


// ---- Tray, menus and popups ----

namespace {
const char kMenuStyle[] =
    "QMenu{ background-color:#29282D;color:#FFFFFF;font-family:'Microsoft YaHei';font-size:14px;}"
    "QMenu::item {padding:5px 20px 5px 20px; margin:0px 5px 0px 5px;}"
    "QMenu::item:selected{background-color:#26252A; color:#FF0000;}";
} // namespace

// Each MenuEntry gives an icon file under :/res/res/, UTF-8 text and a slot of this window.
QMenu *OrbelaDialog::newMenu(QWidget *parent, std::initializer_list<MenuEntry> entries)
{
    auto *menu = new QMenu(parent);
    menu->setStyleSheet(QString::fromLatin1(kMenuStyle));
    for (const MenuEntry &entry : entries) {
        // A separator goes between entries but never before the first.
        if (!menu->actions().isEmpty())
            menu->addSeparator();
        menu->addAction(QIcon(QStringLiteral(":/res/res/") + QLatin1String(entry.icon)), QString::fromUtf8(entry.text),
                        this, entry.slot);
    }
    return menu;
}

void OrbelaDialog::createTrayIcon()
{
    trayIcon = new QSystemTrayIcon(this);
    trayIcon->setToolTip(QStringLiteral("Orbela游戏平台"));
    trayIcon->setIcon(QIcon(QStringLiteral(":/res/res/tray.png")));
    // Four entries: show the hall, feedback, version information and, last, the exit.
    trayIcon->setContextMenu(newMenu(this, {{"hall.png", " 显示大厅 ", &OrbelaDialog::ShowOrbela},
                                            {"feedback.png", " 问题反馈 ", &OrbelaDialog::onFeedbackClicked},
                                            {"about.png", " 版本信息 ", &OrbelaDialog::onAboutClicked},
                                            {"logout.png", " 退出大厅 ", &OrbelaDialog::ExitOrbela}}));
    connect(trayIcon, &QSystemTrayIcon::activated, this, &OrbelaDialog::trayActived);
    // Where no tray exists (a bare X server) hiding minimises instead.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        trayIcon->show();
}

void OrbelaDialog::trayActived(QSystemTrayIcon::ActivationReason reason)
{
    // A single click (Trigger) or a double click on the icon shows the windows.
    if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
        ShowOrbela();
}

void OrbelaDialog::on_setBtn_clicked()
{
    QMenu *menu = newMenu(this, {{"settings.png", " 设置 ", &OrbelaDialog::onSettingsClicked},
                                 {"feedback.png", " 反馈 ", &OrbelaDialog::onFeedbackClicked},
                                 {"about.png", " 版本信息 ", &OrbelaDialog::onAboutClicked}});
    // A new menu is built on each click, and WA_DeleteOnClose frees it when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QRect button = ui->setBtn->geometry();
    // The button's bottom-right corner in screen terms, from the window's position plus the
    // button's geometry.
    const QPoint corner(x() + button.x() + button.width(), y() + button.y() + button.height());
    const QSize size = menu->sizeHint();
    // The menu's right edge sits 1 pixel left of the button's right edge and 5 pixels below it;
    // for example, a corner at x 1030 and a 120-wide menu give a left edge of 909.
    const QRect target(corner.x() - 1 - size.width(), corner.y() + 5, size.width(), size.height());
    menu->popup(target.topLeft());
    // Grows from an empty rectangle at the button's corner to the menu's final place.
    animateGeometry(menu, QRect(corner, QSize(0, 0)), target, QEasingCurve(QEasingCurve::OutBounce));
}

void OrbelaDialog::on_deviceBtn_clicked()
{
    showDeviceSelection();
}

// Every popup goes through here: stashed windows are shown, the body is activated, and the new
// popup is remembered as the latest before it opens over the body's geometry.
PopupWindowDialog *OrbelaDialog::openPopup(QWidget *parent, Qt::WindowModality modality)
{
    if (windows->isStashed())
        ShowOrbela();
    body->activateWindow();
    // Remembered so that ExitOrbela can reject whatever popup is open.
    auto *created = new PopupWindowDialog(parent);
    popup = created;
    // A popup without a parent still belongs over the title bar, so that the
    // window manager keeps it above the pair, whichever of the two is raised.
    if (!parent) {
        created->winId();
        created->windowHandle()->setTransientParent(windowHandle());
    }
    // Set before the first show: a dialog shown first and run afterwards
    // blocks nothing behind it.
    created->setWindowModality(modality);
    // Covers exactly the body's area, whichever page is shown.
    created->setGeometry(body->geometry());
    created->show();
    return created;
}

int OrbelaDialog::showMessage(const QString &title, const QString &text, const QString &okText,
                              const QString &cancelText, int style)
{
    // Modal for the whole client from its first show, so no click or key that
    // arrives meanwhile, or was queued behind the one that asked, reaches the
    // windows behind it or asks again.
    PopupWindowDialog *message = openPopup(this, Qt::ApplicationModal);
    // Empty title, OK or Cancel text falls back to the defaults; style is passed straight to the
    // popup.
    message->showInfo(title.isEmpty() ? QStringLiteral("提示信息") : title, text,
                      okText.isEmpty() ? QStringLiteral("确定") : okText,
                      cancelText.isEmpty() ? QStringLiteral("取消") : cancelText, style);
    // exec deletes the popup once it has its result.
    return message->exec();
}

void OrbelaDialog::showDeviceSelection()
{
    // Opened with openPopup's default modality, unlike showMessage.
    PopupWindowDialog *devices = openPopup(this);
    devices->showDevicePage(settings.deviceId);
    // Each choice is both applied and followed by the body's activation.
    connect(devices, &PopupWindowDialog::sendDeviceSelection, this, &OrbelaDialog::getDeviceSelection);
    connect(devices, &PopupWindowDialog::sendDeviceSelection, body, [this]() { body->activateWindow(); });
    devices->show();
}

void OrbelaDialog::onSettingsClicked()
{
    // Parentless, so openPopup makes the title bar its transient parent.
    PopupWindowDialog *page = openPopup(nullptr);
    page->showSettingsPage(settings.installPath, settings.downloadTool, settings.isAutoRun);
    connect(page, &PopupWindowDialog::sendSettings, this, &OrbelaDialog::getSettings);
    connect(page, &PopupWindowDialog::sendSettings, body, [this]() { body->activateWindow(); });
    page->show();
}

void OrbelaDialog::onFeedbackClicked()
{
    PopupWindowDialog *page = openPopup(this);
    // The feedback page is built from the open-API host.
    page->showFeedbackPage(QStringLiteral("http://%1/feedback/index/vr").arg(openApiHost()));
    page->show();
}

void OrbelaDialog::showExchangeTips()
{
    PopupWindowDialog *page = openPopup(this);
    page->showExchangePage();
    page->show();
}

void OrbelaDialog::showRechargeTips()
{
    PopupWindowDialog *page = openPopup(this);
    page->showRechargePage();
    page->show();
}

void OrbelaDialog::onAboutClicked()
{
    // Does nothing until getVersionInfo has supplied a version-note address.
    if (!versionNoteUrl.isEmpty())
        openInSystemBrowser(QUrl(versionNoteUrl));
}

void OrbelaDialog::on_closeBtn_clicked()
{
    // The exit runs only when the message returns non-zero, which the callers here treat as
    // confirmation.
    if (showMessage(QString(), QStringLiteral("确定要退出吗？"), QString(), QString(), 0))
        ExitOrbela();
}

// Left empty so that a rejection, such as Escape, never hides the title bar; only the pair hides
// it.
void OrbelaDialog::reject()
{
}

void OrbelaDialog::closeEvent(QCloseEvent *event)
{
    // The system's close (Alt+F4, the window menu) asks like the close button.
    event->ignore();
    // A close that the code itself asks for is ignored silently; only one from the window system
    // asks the user.
    if (event->spontaneous())
        on_closeBtn_clicked();
}

void OrbelaDialog::getDeviceSelection(const QString &id, const QString &name)
{
    // An empty id is ignored.
    if (id.isEmpty())
        return;
    // Choosing the current device again only updates the button's name, and only when a name came
    // with it.
    if (id == currentDeviceId) {
        if (!name.isEmpty())
            ui->deviceBtn->setText(name);
        return;
    }
    // A new device unfolds the push panel and reloads the store, activity and push pages with the
    // encoded id.
    expandPushPanel();
    currentDeviceId = id;
    const QString device = QString::fromLatin1(encodeValue(id));
    WebGameForm::instance()->loadUrl(appApiPageUrl(QStringLiteral("/client/index?deviceId=") + device));
    WebActivityForm::instance()->loadUrl(appApiPageUrl(QStringLiteral("/client/activity?deviceId=") + device));
    if (WebPushForm *push = WebPushForm::instance())
        push->loadUrl(appApiPageUrl(QStringLiteral("/client/task?deviceId=") + device));
    // The new device is remembered even when the page gave no name with it.
    const bool changed = settings.deviceId != id || (!name.isEmpty() && settings.deviceName != name);
    settings.deviceId = id;
    if (!name.isEmpty()) {
        ui->deviceBtn->setText(name);
        settings.deviceName = name;
    }
    // Saved at once, as the other choices are: after a crash or a kill the
    // device popup must not come back.
    if (changed)
        saveWindowState();
}

void OrbelaDialog::getSettings(const QString &installDir, const QString &downloadTool, bool autoRun)
{
    // The auto-run choice is applied first, then all three choices are stored and saved.
    setAutoRun(autoRun);
    settings.downloadTool = downloadTool;
    settings.installPath = installDir;
    settings.isAutoRun = autoRun;
    saveSettings(settings);
}

void OrbelaDialog::expandPushPanel()
{
    // Does nothing without a panel or when the panel is already unfolded; otherwise it animates
    // from the folded to the unfolded rectangle.
    if (!pushPanel || pushExpanded)
        return;
    const int panelHeight = pushPanel->height();
    animateGeometry(pushPanel, foldedPushPanelRect(body->size(), panelHeight),
                    unfoldedPushPanelRect(body->size(), panelHeight, windows->isMaximized()),
                    QEasingCurve(QEasingCurve::OutBounce));
    pushExpanded = true;
}

// ---- Start-up, update hand-over and shut-down ----

void OrbelaDialog::lookedUpHost(const QHostInfo &info)
{
    // Success is only logged; a failure shows a message, and the client quits if the user confirms
    // it.
    if (info.error() == QHostInfo::NoError) {
        qInfo() << "[Mivo] look up host ok! ";
        return;
    }
    const QString text = info.error() == QHostInfo::HostNotFound ? QStringLiteral("Host Not Found!")
                                                                 : QStringLiteral("Unknown Net Error!");
    if (showMessage(QString(), text, QString(), QString(), 1))
        quitEventLoop();
}

void OrbelaDialog::startUpdateCheck()
{
    // This request only supplies the version-note address for the about entry.
    auto *message = new QuaNetworkRequest(QuaNetworkRequest::VersionMessage);
    message->sendVersionRequest();
    connect(message, &QuaNetworkRequest::sendVersionInfo, this, &OrbelaDialog::getVersionInfo);

    // This request ends in an update offer, a no-update answer or no answer; every path except a
    // started updater reaches getNoNeedUpdateOrbela.
    auto *version = new QuaNetworkRequest(QuaNetworkRequest::Version);
    version->sendVersionRequest();
    connect(version, &QuaNetworkRequest::sendUpdateInfo, this, &OrbelaDialog::getUpdateInfo);
    connect(version, &QuaNetworkRequest::sendNoNeedUpdateOrbela, this, &OrbelaDialog::getNoNeedUpdateOrbela);
    // Without an answer the client cannot know of an update; it starts as it is.
    connect(version, &QuaNetworkRequest::sendNoAnswer, this, [this]() {
        // Treated like a no-update answer, so the services still start.
        qWarning() << "[Mivo] the version check got no answer; starting without an update";
        getNoNeedUpdateOrbela();
    });
}

void OrbelaDialog::getVersionInfo(const QString &url)
{
    if (!url.isEmpty())
        versionNoteUrl = url;
}

void OrbelaDialog::getUpdateInfo(const QString &version, const QString &note, const QString &url, bool forced)
{
    // A forced update starts the updater without asking.
    if (forced) {
        qInfo().noquote() << "------------>update:(ForcesUpdate)" << version << note;
        startUpdater(version, url);
        return;
    }
    qInfo().noquote() << "------------>update:(SelectedUpdate)" << version << note;
    // A declined optional update lets the client carry on starting.
    if (showMessage(QStringLiteral("检测到可用的新版本 (") + version + QStringLiteral(")"), note,
                    QStringLiteral("更新"), QString(), 2))
        startUpdater(version, url);
    else
        getNoNeedUpdateOrbela();
}

void OrbelaDialog::startUpdater(const QString &version, const QString &url)
{
    const QString appDir = QApplication::applicationDirPath();
    // On failure the services start as usual and the user is told that this version stays.
    if (!startUpdaterCopy(appDir, version, url)) {
        // Quitting now would leave neither a client nor an updater.
        qWarning().noquote() << "[Mivo] the updater could not be started:" << updaterCopyPath(appDir);
        getNoNeedUpdateOrbela();
        showMessage(QString(), QStringLiteral("无法启动更新程序，本次继续使用当前版本。"), QString(), QString(), 1);
        return;
    }
    // Saved before quitting, because the updater takes over from here.
    saveWindowState();
    quitEventLoop();
}

void OrbelaDialog::saveWindowState()
{
    // A place where the window manager holds the two windows apart is its
    // own: the player's last one stays saved.
    if (windows->placeIsThePlayers()) {
        settings.isMaximized = windows->isMaximized();
        settings.windowRect = windows->lastShownRect();
    }
    // The settings are saved on every call, even when the place was not taken from the pair.
    saveSettings(settings);
}

void OrbelaDialog::getNoNeedUpdateOrbela()
{
    // Runs its body once: servicesPending blocks a second answer, and quitAsked blocks a start
    // after a quit was requested.
    if (!servicesPending || quitAsked)
        return;
    servicesPending = false;

    // The push panel is a child of the body, so it is destroyed with the body.
    pushPanel = new pushWebDialog(body);
    pushPanel->show();
    const QRect unfolded = unfoldedPushPanelRect(body->size(), pushPanel->height(), windows->isMaximized());
    // Slides up from the body's bottom edge, starting at height 0 at y equal to the body's height.
    animateGeometry(pushPanel, QRect(unfolded.left(), body->height(), unfolded.width(), 0), unfolded,
                    QEasingCurve(QEasingCurve::OutBounce));
    pushExpanded = true;

    // A stored device is applied at once; without one, the user is asked to choose.
    const AppSettings &stored = loadSettings();
    if (stored.valid && !stored.deviceId.isEmpty())
        getDeviceSelection(stored.deviceId, stored.deviceName);
    else
        showDeviceSelection();

    downloadManager = new DownloadManager(this);
    road->setDownloadManager(downloadManager);

    // Opened only for start-up: old tables are migrated, a remembered login is sent, stored games
    // are routed, and the database is closed again.
    database = new LocalDatabase;
    database->open();
    if (database->hasLegacyGameTable())
        database->migrateLegacyGames();
    QString userName;
    QString password;
    // The login is sent only when auto-login is on and a remembered user is read successfully.
    if (database->isAutoLogin() && database->getUser(userName, password))
        requestAutoLogin(fromRememberedText(userName), fromRememberedText(password));
    routeStoredGames();
    database->close();

    // The worker starts last, and then the start is reported with the user id known at that point.
    startWorker();
    postHits(QStringLiteral("startOrbela"), QString(), session.userId(), QString());
}

void OrbelaDialog::routeStoredGames()
{
    road->routeStoredGames(database->loadGames());
}

void OrbelaDialog::startWorker()
{
    // Neither the thread nor its timers has a parent; the timers go with the thread's finished
    // signal, and the destructor ends and deletes the thread.
    worker = new QThread;
    session.markStartDay();
    secondTimer = new QTimer;
    // Fires every 1000 ms to advance the session's counting.
    secondTimer->setInterval(1000);
    secondTimer->start();
    secondTimer->moveToThread(worker);
    // With a direct connection, the slot runs on the thread that emits timeout, which is the
    // worker once the timer has moved there.
    connect(secondTimer, &QTimer::timeout, this, &OrbelaDialog::workerTimer, Qt::DirectConnection);
    // Asked once at once, then every 600000 ms, that is every ten minutes.
    getConcurrentUsers();
    tenMinuteTimer = new QTimer;
    tenMinuteTimer->setInterval(600000);
    tenMinuteTimer->start();
    tenMinuteTimer->moveToThread(worker);
    connect(tenMinuteTimer, &QTimer::timeout, this, &OrbelaDialog::getConcurrentUsers, Qt::DirectConnection);
    // Each timer is deleted later when the worker thread finishes.
    for (QTimer *timer : {secondTimer, tenMinuteTimer})
        connect(worker, &QThread::finished, timer, &QObject::deleteLater);
    worker->start();
}

// From here to uninstallGame, the game calls forward to GameRoad, which holds the games' state and
// their download, install and launch steps.
bool OrbelaDialog::isInstalled(const QString &gameId) const
{
    return road->isInstalled(gameId);
}

void OrbelaDialog::startDownload(VRAppInfo *info)
{
    road->startDownload(info);
}

void OrbelaDialog::installGame(VRAppInfo *info)
{
    road->installGame(info);
}

void OrbelaDialog::toggleDownload(VRAppInfo *info)
{
    road->toggleDownload(info);
}

void OrbelaDialog::saveGame(VRAppInfo *info)
{
    road->saveGame(info);
}

void OrbelaDialog::OnTaskProgress(int taskId, qint64 received, qint64 total)
{
    road->taskProgress(taskId, received, total);
}

bool OrbelaDialog::OnTaskError(int taskId, const QString &message, int code)
{
    road->taskError(taskId, message, code);
    // Always returns false after forwarding the error.
    return false;
}

// Task events need no handling here.
void OrbelaDialog::OnTaskEvent(int)
{
}

void OrbelaDialog::OnTaskFinished(int taskId)
{
    road->taskFinished(taskId);
}

void OrbelaDialog::OnVarifyVRAppDone(QString md5, void *hanlde)
{
    road->verified(md5, hanlde);
}

void OrbelaDialog::getUnZipResault(bool ok, VRAppInfo *info)
{
    road->unpacked(ok, info);
}

QList<VRAppInfo *> OrbelaDialog::storedGames() const
{
    return road->storedGames();
}

QByteArray OrbelaDialog::localGamesStatusJson() const
{
    return road->localGamesStatusJson();
}

void OrbelaDialog::getLoadFinished(bool)
{
    // One status string is built and sent to both the store and the activity page; the bool
    // argument is not used.
    const QString status = QString::fromUtf8(localGamesStatusJson());
    qDebug().noquote() << "init post:" << status;
    if (WebGameForm *store = WebGameForm::instance())
        store->callStatusCallback(status);
    if (WebActivityForm *activity = WebActivityForm::instance())
        activity->callStatusCallback(status);
}

void OrbelaDialog::requestGameUpdateStatus()
{
    road->requestGameUpdateStatus();
}

void OrbelaDialog::getGameUpdateStatus(QMap<int, QString> states)
{
    road->gameUpdateStatus(states);
}

void OrbelaDialog::launchGame(VRAppInfo *info)
{
    road->launchGame(info);
}

void OrbelaDialog::getGameUpdateInfo(VRAppInfo *server)
{
    road->gameUpdateInfo(server);
}

void OrbelaDialog::startGame(VRAppInfo *info)
{
    road->startGame(info);
}

void OrbelaDialog::getLaunchResault(VRAppInfo *info)
{
    road->launchResult(info);
}

void OrbelaDialog::confirmUninstall(VRAppInfo *info)
{
    road->confirmUninstall(info);
}

void OrbelaDialog::uninstallGame(VRAppInfo *info)
{
    road->uninstallGame(info);
}

// Rows are added only when the manager page exists.
void OrbelaDialog::addManagerRow(VRAppInfo *info, bool atBottom)
{
    if (mangerForm *manager = mangerForm::instance())
        manager->addItem(info, atBottom);
}

void OrbelaDialog::removeManagerRow(const QString &gameId)
{
    if (mangerForm *manager = mangerForm::instance())
        manager->removeItem(gameId);
}

void OrbelaDialog::showManager()
{
    switchToManager();
}

int OrbelaDialog::askUser(const QString &title, const QString &text, int style)
{
    return showMessage(title, text, QString(), QString(), style);
}

void OrbelaDialog::showLoginDialog()
{
    // The login dialog opens over the body's current area.
    loginDialog::openOver(nullptr, body->geometry());
}

void OrbelaDialog::hideWindows()
{
    HideOrbela();
}

void OrbelaDialog::showWindows()
{
    ShowOrbela();
}

void OrbelaDialog::openFolder(const QString &folder)
{
    // Converts the folder to forward slashes before the platform opens it.
    desktopPlatform().openFolder(QDir::fromNativeSeparators(folder));
}

QString OrbelaDialog::loggedInUserId()
{
    return session.userId();
}

void OrbelaDialog::requestAutoLogin(const QString &userName, const QString &password)
{
    loginDialog::requestLogin(userName, password, loginDialog::instance());
}

void OrbelaDialog::ExitOrbela()
{
    // A second exit, from the tray, a signal or the session's end, does nothing.
    if (exiting)
        return;
    exiting = true;
    // Any open popup is rejected first, so no modal loop is left running.
    if (popup)
        popup->reject();
    QList<QuaNetworkPost *> posts{postHits(QStringLiteral("closeOrbela"), QString(), session.userId(), QString())};
    saveWindowState();
    road->writeKeptStates();
    // Packages of games not yet unpacked stay for the next start.
    const QList<VRAppInfo *> stored = storedGames();
    // Installed games' packages are deleted; the objects themselves are then freed with
    // qDeleteAll.
    deleteInstalledPackages(stored);
    qDeleteAll(stored);
    // The online-length post is waited for only when the session returns one.
    if (QuaNetworkPost *onlineTime = session.postOnlineLength())
        posts.append(onlineTime);
    // The pair ends before the wait for the posts starts.
    windows->end();
    quitAfter(posts);
}

void OrbelaDialog::quitAfter(const QList<QuaNetworkPost *> &posts)
{
    // The posts go out through the event loop; quitting at once would drop them.
    auto pending = std::make_shared<int>(posts.size());
    // The count is shared by every handler; for example, with two posts the first answer takes it
    // from 2 to 1 and the second from 1 to 0, which quits.
    for (QuaNetworkPost *post : posts) {
        connect(post, &QuaNetworkPost::answered, this, [this, pending]() {
            if (--*pending == 0)
                quitEventLoop();
        });
    }
    // The client quits after 5 s even when some posts were never answered.
    QTimer::singleShot(5000, this, &OrbelaDialog::quitEventLoop);
}

void OrbelaDialog::quitEventLoop()
{
    // Setting quitAsked first keeps a late no-update answer from starting the services.
    quitAsked = true;
    emit quitRequested();
}

// ---- Worker thread ----

void OrbelaDialog::workerTimer()
{
    // Runs once a second on the worker thread.
    session.tick();
}

void OrbelaDialog::getConcurrentUsers()
{
    // The total arrives in getOnlineInfo; each round also posts the current online length.
    auto *request = new QuaNetworkRequest(QuaNetworkRequest::OnlineTotal);
    connect(request, &QuaNetworkRequest::sendOnlineInfo, this, &OrbelaDialog::getOnlineInfo);
    request->sendRequest(QString(), QString(), QString());
    postOnlineLength();
}

void OrbelaDialog::postOnlineLength()
{
    session.postOnlineLength();
}

void OrbelaDialog::getOnlineInfo(int onlineTotal)
{
    // Shows the latest total in the online field.
    ui->onlinePeople->setText(QStringLiteral("在线：%1 人").arg(onlineTotal));
}

// ---- Push panel ----

void OrbelaDialog::foldPushPanel()
{
    // Does nothing without a panel or when it is already folded; otherwise it animates the reverse
    // of expandPushPanel.
    if (!pushPanel || !pushExpanded)
        return;
    const int panelHeight = pushPanel->height();
    animateGeometry(pushPanel, unfoldedPushPanelRect(body->size(), panelHeight, windows->isMaximized()),
                    foldedPushPanelRect(body->size(), panelHeight), QEasingCurve(QEasingCurve::OutBounce));
    pushExpanded = false;
}

void OrbelaDialog::placePushPanel()
{
    // Skips until the services start, and when the body is gone during destruction; a panel wider
    // than 46 pixels is placed as unfolded, any narrower one as folded.
    if (servicesPending || !pushPanel || !body)
        return;
    // The state is the one being entered (the maximise button sets it
    // before the geometry); the panel stays where the unfold puts it.
    if (pushPanel->width() > 46)
        pushPanel->setGeometry(unfoldedPushPanelRect(body->size(), pushPanel->height(), windows->isMaximized()));
    else
        pushPanel->setGeometry(foldedPushPanelRect(body->size(), pushPanel->height()));
}

// ---- Session: the logged-in user ----

namespace {
// The avatar decoded and encoded as the file it is saved to.
struct EncodedAvatar
{
    // The decoded picture, checked later through accepted().
    NetworkPicture picture;
    // Empty when the picture could not be decoded.
    QByteArray jpeg;
};

EncodedAvatar encodeAvatar(const QByteArray &bytes)
{
    EncodedAvatar avatar;
    avatar.picture = NetworkPicture::decode(bytes);
    // Only a decoded image is encoded as JPG in memory; otherwise jpeg stays empty and saveAvatar
    // refuses it.
    if (!avatar.picture.image.isNull()) {
        QBuffer buffer(&avatar.jpeg);
        buffer.open(QIODevice::WriteOnly);
        avatar.picture.image.save(&buffer, "JPG");
    }
    return avatar;
}
} // namespace

void OrbelaDialog::downloadAvator(const QString &uid, const QString &nickname, const QString &avatarUrl)
{
    // A refused login changes nothing, not even the session's user.
    const QString refusal = loginUserRefusal(uid, nickname, avatarUrl);
    if (!refusal.isEmpty()) {
        qInfo("[Mivo] login refused: %s", qPrintable(refusal));
        return;
    }
    session.setUserId(uid);
    // Each accepted login raises the counter, so pictures from an earlier login can be recognised
    // and dropped.
    ++avatarLogins;
    this->nickname = nickname;
    avatarFile = avatarFilePath(uid, nickname);
    // The name shows at once; the picture follows when it arrives.
    if (AvatorForm *panel = AvatorForm::instance())
        panel->setUserInfo(QStringLiteral(":/res/res/default_user.png"), nickname);
    // One redirect is allowed for the picture.
    if (!avatarUrl.isEmpty())
        requestAvatar(QUrl(avatarUrl, QUrl::TolerantMode), 1);
    // The user's info and a store reload follow every accepted login.
    requestUserInfo();
    if (WebGameForm *store = WebGameForm::instance())
        store->reload();
}

void OrbelaDialog::requestAvatar(const QUrl &url, int redirectsLeft)
{
    // Created on the first request and reused for the later ones.
    if (!avatarNetwork)
        avatarNetwork = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    // Redirects are followed by hand below, so that each hop is counted and its scheme checked.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The probe never holds the client: a slow server is given up after 5 s.
    QNetworkReply *reply = ServiceRequest::get(*avatarNetwork, request, kMaxPictureBytes, kQuickLookupMs);
    // The user and file are captured so that a reply arriving after another login or a logout is
    // dropped.
    const QString forUser = session.userId();
    const QString file = avatarFile;
    connect(reply, &QNetworkReply::finished, this, [this, reply, redirectsLeft, forUser, file]() {
        reply->deleteLater();
        // A later login or a logout makes this picture stale.
        if (session.userId() != forUser || avatarFile != file)
            return;
        const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (!target.isEmpty()) {
            const QUrl next = reply->url().resolved(target);
            // Only http and https are followed, with the count lowered each time; for example,
            // with 1 left, the first redirect is followed with 0 and a second one is dropped.
            if (redirectsLeft > 0 && (next.scheme() == QLatin1String("http") || next.scheme() == QLatin1String("https")))
                requestAvatar(next, redirectsLeft - 1);
            return;
        }
        downloadAvatorFinished(reply);
    });
}

void OrbelaDialog::downloadAvatorFinished(QNetworkReply *reply)
{
    // A picture that is refused leaves the default one in place.
    if (reply->error() != QNetworkReply::NoError) {
        // Errors are logged only when ServiceRequest has not already reported them.
        if (!ServiceRequest::givenUp(reply)) // which said why once
            qDebug().noquote() << "[Mivo] avatar not loaded:" << reply->errorString();
        return;
    }
    // Decoded and encoded as its file beside the window thread.
    const QByteArray bytes = reply->readAll();
    // Read on the window thread so that the result can be checked against the login it belongs to.
    const int login = avatarLogins;
    const QString forUser = session.userId();
    // Decoding and encoding run off the window thread; the second function then handles the
    // result.
    onPictureThreads<EncodedAvatar>(this, [bytes]() { return encodeAvatar(bytes); },
                                    [this, login, forUser](const EncodedAvatar &avatar) {
                                        // The picture's own check logs and drops what it refuses.
                                        if (!avatar.picture.accepted(QStringLiteral("of the avatar")))
                                            return;
                                        // A newer login or a logout since makes it stale.
                                        if (avatarLogins == login && session.userId() == forUser)
                                            saveAvatar(avatar.jpeg);
                                    });
}

void OrbelaDialog::saveAvatar(const QByteArray &jpeg)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file as it was.
    QSaveFile file(avatarFile);
    // An empty path, an empty picture, a failed open, a short write or a failed commit all leave
    // the default picture.
    if (avatarFile.isEmpty() || jpeg.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size()
        || !file.commit()) {
        qDebug().noquote() << "[Mivo] avatar not saved:" << avatarFile;
        return;
    }
    // The panel switches to the picture only after it has been saved.
    if (AvatorForm *panel = AvatorForm::instance())
        panel->setUserInfo(avatarFile, nickname);
}

void OrbelaDialog::requestUserInfo()
{
    const QString uid = session.userId();
    // Nothing is asked without a logged-in user.
    if (uid.isEmpty())
        return;
    // The uid is captured, so an answer for a user who has since changed is logged and dropped.
    auto *request = new QuaNetworkRequest(QuaNetworkRequest::UserResource);
    connect(request, &QuaNetworkRequest::sendUserInfo, this,
            [this, uid](int onlineLength, const QString &coins, const QString &tickets, const QString &coinUrl,
                        const QString &ticketUrl, const QString &homeUrl) {
                // An answer for a user who has logged out since must not start the counting.
                if (session.userId() == uid)
                    getUserInfo(onlineLength, coins, tickets, coinUrl, ticketUrl, homeUrl);
                else
                    qDebug().noquote() << "[Mivo] resources of a user no longer logged in ignored:" << uid;
            });
    request->sendRequest(uid, QString(), QString());
}

void OrbelaDialog::getUserInfo(int onlineLength, const QString &coins, const QString &tickets, const QString &coinUrl,
                               const QString &ticketUrl, const QString &homeUrl)
{
    // Stores the online seconds, keeps the user-centre address for Ctrl+Home, passes the coin and
    // ticket details to the panel, and asks for the games' update status.
    session.setOnlineSeconds(onlineLength);
    userCentreUrl = homeUrl;
    qDebug() << "get CurrentOnlineLength:" << onlineLength;
    if (AvatorForm *panel = AvatorForm::instance())
        panel->setCoins(coins, tickets, coinUrl, ticketUrl, homeUrl);
    requestGameUpdateStatus();
}

namespace {
// The four pages that hear of a login and a logout, in this order.
template <class Call>
void forLoginPages(Call call)
{
    // Pages that do not exist are skipped, so either callback reaches only the pages there are.
    auto callExisting = [&call](auto *page) {
        if (page)
            call(page);
    };
    callExisting(WebGameForm::instance());
    callExisting(WebActivityForm::instance());
    callExisting(WebExchangeForm::instance());
    callExisting(WebPushForm::instance());
}
} // namespace

void OrbelaDialog::callLoginCallback()
{
    // The login callback goes to the store, activity, exchange and push pages, in that order.
    forLoginPages([](auto *page) { page->callLoginCallback(); });
}

void OrbelaDialog::callLogoutCallback()
{
    forLoginPages([](auto *page) { page->callLogoutCallback(); });
}

void OrbelaDialog::logout()
{
    // The pages hear of the logout first, and the online length is posted while the user id is
    // still set.
    callLogoutCallback();
    postOnlineLength();
    // The user id is cleared, the user-centre address is dropped and the online seconds are set to
    // -1.
    session.setUserId(QString());
    userCentreUrl.clear();
    session.setOnlineSeconds(-1);
    // The update status is asked for again without a user.
    requestGameUpdateStatus();
}
