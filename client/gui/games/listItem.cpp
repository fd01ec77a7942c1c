/*
 * The row widget for one game in the list: the constructor lays out fixed-position labels, a thin
 * progress bar, a delete button and three action buttons sharing one rectangle, and setAppInfo
 * then binds the row to a VRAppInfo record. setAppInfo shows a loading animation or the cached
 * picture, fills in names and size, connects the record's signals and picks the row's look from
 * downloadStatus. Each slot on those signals writes the new status back to the record and restyles
 * the row through the shared look helpers, so OnItemBtnClick, which chooses its action from that
 * same status, follows them. OrbelaDialog::instance() is asked for at connect and click time; when
 * it is null, its flags and actions are skipped.
 */
#include "gui/games/listItem.h"

#include "core/AppFolders.h"
#include "core/game/GameSizeText.h"
#include "core/game/VRAppInfo.h"
#include "gui/NetworkPicture.h"
#include "gui/OrbelaDialog.h"

#include <QDebug>
#include <QFileInfo>
#include <QLabel>
#include <QMovie>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Default picture style, used for both icon labels at start and again whenever a decoded picture
// is not accepted.
const char kDefaultPicture[] =
    "QLabel{background: transparent;border-style: solid;border:1px groove gray;"
    "border-image: url(:/res/res/yinyangshi.png);}";

// The selector is "#name", so the sheet styles only the widget with that object name; e.g.
// labelStyle("lb_size", 12) gives "#lb_size{...font-size:12px;...}".
QString labelStyle(const char *name, int pixels)
{
    return QStringLiteral("#%1{background: transparent;font-family:'Microsoft YaHei';font-size:%2px;color:#CCCCCC;}")
        .arg(QLatin1String(name))
        .arg(pixels);
}

// gold picks the first colour of each pair; for the grey look the pressed colour equals the
// background, so a press shows no change. All five values go into one multi-argument arg call,
// filling %1 to %5 in a single pass.
QString buttonStyle(const QString &name, bool gold)
{
    const char *background = gold ? "#DFC697" : "#2E2E2E";
    const char *text = gold ? "#1C1300" : "#CCCCCC";
    const char *hover = gold ? "#E9D7B6" : "#484848";
    const char *pressed = gold ? "#9C8A69" : "#2E2E2E";
    return QStringLiteral("#%1{background-color:%2; color:%3;font-family:'Microsoft YaHei';font-size:15px; border: none; }"
                          "#%1::hover{ background-color:%4; color:%3; }#%1::pressed{ background-color:%5; color:%3; }")
        .arg(name, QLatin1String(background), QLatin1String(text), QLatin1String(hover), QLatin1String(pressed));
}

// Only the chunk colour follows gold; the bar's text is hidden in the constructor, so its colour
// is not seen.
QString barStyle(bool gold)
{
    return QStringLiteral("QProgressBar{border:none;background:#333333;color:#ffffff;}"
                          "QProgressBar::chunk{background:%1;}")
        .arg(QLatin1String(gold ? "#DFC697" : "#CCCCCC"));
}

// The object name and the selector in the style are both built from name, so they always match.
QLabel *newLabel(QWidget *parent, const char *name, const QRect &geometry, const QString &text, int pixels)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setStyleSheet(labelStyle(name, pixels));
    return label;
}

// Every button starts in the gold look; only itemBtn is restyled later, through setActionStyle.
QPushButton *newButton(QWidget *parent, const char *name, const QRect &geometry, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(buttonStyle(QLatin1String(name), true));
    return button;
}

} // namespace

listItem::listItem(QWidget *parent)
    : QWidget(parent)
{
    // Children get absolute coordinates and no layout, so resizing the row never moves them.
    resize(kWidth, kHeight);
    lb_icon = new QLabel(this);
    lb_icon->setObjectName(QStringLiteral("lb_icon"));
    lb_icon->setGeometry(18, 30, 130, 100);
    lb_icon->setStyleSheet(QLatin1String(kDefaultPicture));
    // itemBtn, updateBtn and buyBtn share one rectangle; which is seen depends on show and hide,
    // and a later-created sibling is stacked above, so buyBtn covers the others.
    itemBtn = newButton(this, "itemBtn", QRect(270, 100, 90, 32), QStringLiteral("暂停下载"));
    lb_CN_name = newLabel(this, "lb_CN_name", QRect(160, 25, 180, 30), QStringLiteral("中文名"), 14);
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setGeometry(9, 152, 359, 4);
    progressBar->setValue(0);
    progressBar->setTextVisible(false);
    progressBar->setStyleSheet(barStyle(true));
    lb_EN_name = newLabel(this, "lb_EN_name", QRect(160, 45, 200, 30), QStringLiteral("English_Name"), 12);
    lb_size = newLabel(this, "lb_size", QRect(160, 70, 200, 30), QStringLiteral("游戏大小"), 12);
    delBtn = new QPushButton(this);
    delBtn->setObjectName(QStringLiteral("delBtn"));
    delBtn->setGeometry(340, 25, 18, 18);
    delBtn->setCursor(Qt::PointingHandCursor);
    delBtn->setStyleSheet(QStringLiteral("#delBtn{border-image: url(:/res/res/delete_normal.png);}"
                                         "#delBtn:hover{border-image: url(:/res/res/delete_hover.png);}"
                                         "#delBtn:pressed{border-image: url(:/res/res/delete_pressed.png);}"));
    lb_state = newLabel(this, "lb_state", QRect(160, 100, 100, 30), QStringLiteral("状态"), 14);
    // Sits exactly over lb_icon and stays hidden until setAppInfo needs the loading animation.
    lb_icon_loading = new QLabel(this);
    lb_icon_loading->setObjectName(QStringLiteral("lb_icon_loading"));
    lb_icon_loading->setGeometry(18, 30, 130, 100);
    lb_icon_loading->setStyleSheet(QLatin1String(kDefaultPicture));
    lb_icon_loading->hide();
    updateBtn = newButton(this, "updateBtn", QRect(270, 100, 90, 32), QStringLiteral("更新游戏"));
    buyBtn = newButton(this, "buyBtn", QRect(270, 100, 90, 32), QStringLiteral("购买游戏"));
}

void listItem::setStateText(const QString &text)
{
    // Equal text returns early, so the log gets a line only when the state really changes.
    if (lb_state->text() == text)
        return;
    lb_state->setText(text);
    // Read from the log by whoever checks the row from outside the process.
    qInfo("[Row] %s state: %s", qUtf8Printable(info ? info->gameId : QString()), qUtf8Printable(text));
}

QString listItem::startText() const
{
    // A record with a positive platform gets the second button text; a null record or platform
    // zero or below gets the first.
    return info && info->platform > 0 ? QStringLiteral("查看游戏") : QStringLiteral("开始游戏");
}

void listItem::setActionStyle(bool gold)
{
    itemBtn->setStyleSheet(buttonStyle(QStringLiteral("itemBtn"), gold));
}

void listItem::setBarStyle(bool gold)
{
    progressBar->setStyleSheet(barStyle(gold));
}

void listItem::setDownloadingLook()
{
    progressBar->show();
    setBarStyle(true);
    setActionStyle(true);
    itemBtn->setText(QStringLiteral("暂停下载"));
    setStateText(QStringLiteral("下载中"));
}

void listItem::setPausedLook()
{
    progressBar->show();
    setBarStyle(false);
    setActionStyle(false);
    itemBtn->setText(QStringLiteral("继续下载"));
    setStateText(QStringLiteral("暂停中"));
}

// A maximum of 0 with the default minimum of 0 turns the bar into a busy indicator; this helper
// does not show the bar, so callers that want the indicator show it first, and later handlers set
// the maximum back to 100.
void listItem::setInstallingLook()
{
    itemBtn->hide();
    progressBar->setMaximum(0);
    setStateText(QStringLiteral("安装中"));
}

void listItem::setAppInfo(VRAppInfo *record)
{
    // The record must be non-null: it is dereferenced at once and kept as info for every later
    // slot.
    info = record;
    // The MD5 names a file: it is checked before it becomes part of a path.
    if (!VRAppInfo::isValidMd5(info->md5) || !QFileInfo::exists(getCachesDir() + info->md5)) {
        // Parented to the row, so it goes with it; scaled to the label's 130 by 100.
        loadingMovie = new QMovie(QStringLiteral(":/res/res/pic_load.gif"), QByteArray(), this);
        loadingMovie->setScaledSize(lb_icon_loading->size());
        lb_icon_loading->setMovie(loadingMovie);
        loadingMovie->start();
        lb_icon_loading->show();
    } else {
        setPicture();
    }
    // Reset to a base look: extra buttons hidden, state empty, bar hidden, start text. Each case
    // below overrides only what its status needs, so statuses reaching default, such as Installed,
    // keep this base.
    updateBtn->hide();
    buyBtn->hide();
    // Names over 11 characters are cut: a 14-character name shows its first 11 plus "...".
    lb_CN_name->setText(info->cnName.size() > 11 ? info->cnName.left(11) + QStringLiteral("...") : info->cnName);
    lb_EN_name->setText(info->enName);
    lb_size->setText(QStringLiteral("游戏大小：") + gameSizeText(info->localSize, SizeTextKind::NewRow));
    connectSignals();
    setStateText(QString());
    progressBar->hide();
    itemBtn->setText(startText());
    switch (info->downloadStatus) {
    case VRAppInfo::Downloading:
        setDownloadingLook();
        break;
    case VRAppInfo::Paused:
        setPausedLook();
        break;
    // Both statuses get the busy look with the action button hidden; the bar was hidden just above
    // and setInstallingLook does not show it.
    case VRAppInfo::Downloaded:
    case VRAppInfo::Installing:
        setInstallingLook();
        break;
    case VRAppInfo::DownloadFailed:
        progressBar->show();
        setBarStyle(true);
        setStateText(QStringLiteral("下载失败"));
        itemBtn->setText(QStringLiteral("重新下载"));
        setActionStyle(true);
        break;
    case VRAppInfo::InstallFailed:
        // A failed unpacking stored by an earlier run is offered again.
        setStateText(QStringLiteral("安装失败"));
        itemBtn->setText(QStringLiteral("重新安装"));
        break;
    default:
        break;
    }
}

void listItem::connectSignals()
{
    // Each connection uses the row as context, so it is dropped when the row is destroyed.
    connect(info, &VRAppInfo::UpdateDownloadProgress, this, &listItem::OnUpdateDownloadProgress);
    connect(info, &VRAppInfo::DownloadResume, this, &listItem::OnDownloadResume);
    connect(info, &VRAppInfo::DownloadPause, this, &listItem::OnDownloadPause);
    connect(info, &VRAppInfo::DownloadFinished, this, &listItem::OnDownloadFinished);
    connect(info, &VRAppInfo::AppDownloadFail, this, &listItem::OnAppDownloadFail);
    connect(info, &VRAppInfo::PicDownloadFinished, this, &listItem::OnPicDownloadFinished);
    connect(info, &VRAppInfo::AppInstallFinished, this, &listItem::OnAppInstallFinished);
    connect(info, &VRAppInfo::AppInstallFail, this, &listItem::OnAppInstallFail);
    connect(info, &VRAppInfo::AppLaunchStart, this, &listItem::OnAppLaunchStart);
    connect(info, &VRAppInfo::AppLaunchFail, this, &listItem::OnAppLaunchFail);
    connect(info, &VRAppInfo::AppLaunchFinished, this, &listItem::OnAppLaunchFinished);
    connect(info, &VRAppInfo::AppUninstallFinished, this, &listItem::OnAppUninstallFinished);
    connect(info, &VRAppInfo::AppNeedUpdate, this, &listItem::OnAppNeedUpdate);
    connect(info, &VRAppInfo::PackageChecking, this, &listItem::OnPackageChecking);
    if (OrbelaDialog *window = OrbelaDialog::instance()) {
        connect(window, &OrbelaDialog::sendGameNeed2Update, this, &listItem::setUpdateBtn);
        connect(window, &OrbelaDialog::sendGameNeed2Buy, this, &listItem::setBuyBtn);
    }
    // All three buttons share one handler, which acts by the record's status, not by which button
    // was pressed.
    for (QPushButton *button : {itemBtn, updateBtn, buyBtn})
        connect(button, &QPushButton::clicked, this, &listItem::OnItemBtnClick);
    connect(delBtn, &QPushButton::clicked, this, &listItem::OnDelBtnClick);
}

void listItem::setPicture()
{
    // Decoded beside the window thread; only the newest decode is shown, and
    // none once the row is gone.
    const int decode = ++pictureDecodes;
    // Built here and captured by value, so the loading lambda reads no member of the row.
    const QString path = getCachesDir() + info->md5;
    onPictureThreads<NetworkPicture>(this, [path]() { return NetworkPicture::load(path); },
                                     [this, decode](const NetworkPicture &picture) {
                                         if (decode == pictureDecodes)
                                             showPicture(picture);
                                     });
}

void listItem::showPicture(const NetworkPicture &picture)
{
    // loadingMovie is null when the picture was cached from the start.
    if (loadingMovie)
        loadingMovie->stop();
    // Hidden rather than closed: closing a widget walks every top-level window.
    lb_icon_loading->hide();
    // On rejection the icon falls back to the default style and any earlier pixmap is cleared.
    if (picture.accepted(QStringLiteral("of game ") + info->gameId)) {
        // The picture goes in as a pixmap: a style sheet naming each row's own
        // file costs more with every row already shown.
        lb_icon->setStyleSheet(QStringLiteral("QLabel{background: transparent;border-style: solid;border:1px groove gray;}"));
        // Scaled contents stretch the image to the label's fixed 130 by 100.
        lb_icon->setScaledContents(true);
        lb_icon->setPixmap(QPixmap::fromImage(picture.image));
    } else {
        lb_icon->setStyleSheet(QLatin1String(kDefaultPicture));
        lb_icon->clear();
    }
    lb_icon->show();
}

void listItem::OnUpdateDownloadProgress(VRAppInfo *record, qlonglong received, qlonglong total)
{
    // Stored in whole MiB, truncated: a total of 1,572,864 bytes gives 1.
    record->localSize = int(total / 1048576);
    lb_size->setText(QStringLiteral("游戏大小：") + downloadProgressText(received, total));
    // The button text decides here, not downloadStatus: a row still offering the start text
    // switches to the pause look on its first progress tick.
    if (itemBtn->text() == QStringLiteral("开始游戏")) {
        setActionStyle(true);
        itemBtn->setText(QStringLiteral("暂停下载"));
        setStateText(QStringLiteral("下载中"));
    }
    if (progressBar->isHidden())
        progressBar->show();
    // Setting the maximum back to 100 undoes any busy mode left by setInstallingLook.
    progressBar->setMaximum(100);
    progressBar->setValue(downloadProgressPercent(received, total));
}

void listItem::OnDownloadResume(VRAppInfo *record)
{
    record->downloadStatus = VRAppInfo::Downloading;
    // Shown again because setInstallingLook may have hidden it.
    itemBtn->show();
    setDownloadingLook();
}

void listItem::OnDownloadPause(VRAppInfo *record)
{
    record->downloadStatus = VRAppInfo::Paused;
    setPausedLook();
}

void listItem::OnDownloadFinished(VRAppInfo *record)
{
    record->downloadStatus = VRAppInfo::Downloaded;
    qInfo("Download finished!");
    lb_size->setText(QStringLiteral("游戏大小：") + gameSizeText(record->localSize, SizeTextKind::Downloaded));
    // Shown before setInstallingLook so the busy indicator is visible.
    progressBar->show();
    setInstallingLook();
}

void listItem::OnAppDownloadFail(VRAppInfo *record)
{
    record->downloadStatus = VRAppInfo::DownloadFailed;
    qInfo("Download failed!");
    lb_size->setText(QStringLiteral("游戏大小：") + gameSizeText(record->localSize, SizeTextKind::Failed));
    lb_state->show();
    setStateText(QStringLiteral("下载失败"));
    // Unlike setAppInfo's DownloadFailed case, the bar is hidden here; the button keeps its
    // current style.
    progressBar->hide();
    itemBtn->show();
    itemBtn->setText(QStringLiteral("重新下载"));
}

void listItem::OnPicDownloadFinished(VRAppInfo *)
{
    // The picture arrived: decode again from the cache, replacing any older decode still running.
    setPicture();
}

void listItem::OnPackageChecking(VRAppInfo *)
{
    // A package found on disk is checked as a finished download is: the row
    // looks the same, with nothing to pause or start until the result.
    progressBar->show();
    setInstallingLook();
}

void listItem::OnAppInstalling(VRAppInfo *record)
{
    record->downloadStatus = VRAppInfo::Installing;
}

void listItem::OnAppInstallFinished(VRAppInfo *record)
{
    record->downloadStatus = VRAppInfo::Installed;
    qInfo("Install finished!");
    progressBar->hide();
    // Maximum back to 100 so a later download's bar is not left in busy mode.
    progressBar->setMaximum(100);
    setStateText(QString());
    itemBtn->show();
    setActionStyle(true);
    itemBtn->setText(startText());
}

void listItem::OnAppInstallFail(VRAppInfo *record)
{
    record->downloadStatus = VRAppInfo::InstallFailed;
    qInfo("Install failed!");
    progressBar->hide();
    progressBar->setMaximum(100);
    setStateText(QStringLiteral("安装失败"));
    itemBtn->show();
    setActionStyle(true);
    itemBtn->setText(QStringLiteral("重新安装"));
}

void listItem::OnAppLaunchStart(VRAppInfo *)
{
    qInfo("Launch start!");
    setStateText(QStringLiteral("游戏中"));
}

void listItem::OnAppLaunchFail(VRAppInfo *)
{
    qInfo("Launch failed!");
    setStateText(QStringLiteral("启动失败"));
}

void listItem::OnAppLaunchFinished(VRAppInfo *)
{
    qInfo("Launch finished!");
    // The state text clears once the game has finished.
    setStateText(QString());
}

void listItem::OnAppUninstallFinished(VRAppInfo *)
{
    qInfo("Uninstall finished!");
}

void listItem::OnAppNeedUpdate(VRAppInfo *)
{
}

void listItem::OnItemBtnClick()
{
    OrbelaDialog *window = OrbelaDialog::instance();
    if (!info || !window)
        return;
    switch (info->downloadStatus) {
    case VRAppInfo::Downloading:
        // The look changes before the dialog call, so the row answers the click at once; the same
        // toggleDownload call serves both directions.
        setPausedLook();
        window->toggleDownload(info);
        break;
    case VRAppInfo::Paused:
        setDownloadingLook();
        window->toggleDownload(info);
        break;
    case VRAppInfo::DownloadFailed:
        progressBar->show();
        window->toggleDownload(info);
        break;
    case VRAppInfo::Installed:
    // ChildEnded is launched again like Installed.
    case VRAppInfo::ChildEnded:
        window->launchGame(info);
        break;
    case VRAppInfo::InstallFailed:
        // Checked again before it is unpacked: the check shows itself.
        progressBar->show();
        setInstallingLook();
        window->installGame(info);
        break;
    default:
        break;
    }
}

void listItem::OnDelBtnClick()
{
    // info is passed as it stands, even when no record is bound.
    if (OrbelaDialog *window = OrbelaDialog::instance())
        window->confirmUninstall(info);
}

bool listItem::flagsApply(int gameKey) const
{
    // Applies only to installed rows whose gameId is gameKey in decimal: gameKey 42 matches "42"
    // but not "042"; an empty id never matches.
    return info && !info->gameId.isEmpty()
           && (info->downloadStatus == VRAppInfo::Installed || info->downloadStatus == VRAppInfo::ChildEnded)
           && info->gameId == QString::number(gameKey);
}

void listItem::setUpdateBtn(int gameKey, int flag)
{
    if (!flagsApply(gameKey))
        return;
    // Flag 1 swaps itemBtn for updateBtn; any other value puts itemBtn back with its start text.
    if (flag == 1) {
        itemBtn->hide();
        updateBtn->show();
        qDebug().noquote() << info->enName << "need 2 update!";
    } else {
        updateBtn->hide();
        itemBtn->setText(startText());
        itemBtn->show();
    }
}

void listItem::setBuyBtn(int gameKey, int flag)
{
    if (!flagsApply(gameKey))
        return;
    // Flag 0 shows buyBtn over itemBtn, which stays shown beneath it; any other value hides
    // buyBtn.
    if (flag == 0) {
        buyBtn->show();
        qDebug().noquote() << info->enName << "need 2 buy!";
    } else {
        buyBtn->hide();
        itemBtn->setText(startText());
    }
}
