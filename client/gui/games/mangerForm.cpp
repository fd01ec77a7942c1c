/*
 * Builds the local games page: a title bar, a list of game rows keyed by game id, a status filter
 * and a placeholder shown while the list is empty. addItem, removeItem and setItemHidden keep the
 * list and the itemsByGame index in step, so each game id has at most one row. The placeholder is
 * hidden by each addition and shown again when the last row goes. The filter sets row visibility
 * from the main window's stored games, and resizeEvent recomputes the place of the main blocks
 * from the new size, replacing the fixed values the constructor sets.
 */
#include "gui/games/mangerForm.h"

#include "core/game/VRAppInfo.h"
#include "gui/OrbelaDialog.h"
#include "gui/games/listItem.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>

namespace {

// Rows take their background from the item's border-image, normal and hover; the scroll bar is a
// 6-pixel rounded handle on a transparent track.
const char kListStyle[] =
    "QListWidget{border:none;background:transparent;outline:0px;}"
    "QListWidget::item{border-image:url(:/res/res/side-mygame-item-normal.png);}"
    "QListWidget::item:hover{border-image:url(:/res/res/side-mygame-item-hover.png);}"
    "QScrollBar:vertical{width:6px;background:transparent;padding-top:8px;}"
    "QScrollBar::handle:vertical{background:rgb(91,91,91);border-radius:3px;min-height:20px;}"
    "QScrollBar::handle:vertical:hover{background:rgb(120,120,120);}"
    "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{width:8px;height:9px;}"
    "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}";

const char kComboStyle[] =
    "QComboBox{background:#19191A;color:#CCCCCC;border:1px solid #CCCCCC;font-family:'Microsoft YaHei';"
    "font-size:14px;}"
    "QComboBox::down-arrow{image:url(:/res/res/arrow.png);}"
    "QComboBox QAbstractItemView{background:#19191A;color:#CCCCCC;}"
    "QComboBox QAbstractItemView::item{height:30px;}";

// Last pixel row the widget covers, counted as QRect::bottom() does: y 94 and height 40 give 133,
// so a block placed at bottom + 20 starts at y 153.
int bottom(const QWidget *widget)
{
    return widget->y() + widget->height() - 1;
}

} // namespace

mangerForm::mangerForm(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Form"));
    // Starting size only; resizeEvent places the blocks again for whatever size the page gets.
    resize(1102, 626);

    backgroundWidget = new QWidget(this);
    backgroundWidget->setObjectName(QStringLiteral("backgroundWidget"));
    backgroundWidget->setGeometry(0, 0, 781, 111);
    backgroundWidget->setAttribute(Qt::WA_StyledBackground);
    backgroundWidget->setStyleSheet(QStringLiteral("#backgroundWidget{border-image: url(:/res/res/background.jpg);}"));

    titlebackgroundWidget = new QWidget(backgroundWidget);
    titlebackgroundWidget->setObjectName(QStringLiteral("titlebackgroundWidget"));
    titlebackgroundWidget->setGeometry(40, 30, 691, 40);
    titlebackgroundWidget->setAttribute(Qt::WA_StyledBackground);
    titlebackgroundWidget->setStyleSheet(QStringLiteral("#titlebackgroundWidget{background:#202020;}"));

    gameRadioBtn = new QRadioButton(titlebackgroundWidget);
    gameRadioBtn->setObjectName(QStringLiteral("gameRadioBtn"));
    gameRadioBtn->setGeometry(20, 10, 43, 30);
    gameRadioBtn->setStyleSheet(QStringLiteral(
        "QRadioButton::indicator{width:43px;height:30px;image:url(:/res/res/local_game.png);}"));

    lb_titlebar_btn_change = new QLabel(titlebackgroundWidget);
    lb_titlebar_btn_change->setObjectName(QStringLiteral("lb_titlebar_btn_change"));
    lb_titlebar_btn_change->setGeometry(20, 35, 43, 4);
    lb_titlebar_btn_change->setStyleSheet(
        QStringLiteral("#lb_titlebar_btn_change{border-image: url(:/res/res/local_change.png);}"));

    // Starting geometry only; resizeEvent gives the list its real area below the title bar.
    listWidget = new QListWidget(this);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    listWidget->setGeometry(800, 60, 281, 41);
    listWidget->setStyleSheet(QLatin1String(kListStyle));
    listWidget->setFrameShape(QFrame::NoFrame);
    listWidget->setFocusPolicy(Qt::NoFocus);
    listWidget->setSpacing(5);
    // The view mode first: icon mode would make the items movable again.
    listWidget->setViewMode(QListView::IconMode);
    listWidget->setMovement(QListView::Static);
    listWidget->setResizeMode(QListView::Fixed);
    listWidget->setAutoScroll(true);
    listWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Thousands of rows are laid out a batch per loop turn, never all at once.
    listWidget->setLayoutMode(QListView::Batched);
    // Each batch lays out 100 rows, so a list of 2,000 games needs 20 turns of the event loop
    // before it is fully placed.
    listWidget->setBatchSize(100);

    comboBox = new QComboBox(this);
    comboBox->setObjectName(QStringLiteral("comboBox"));
    comboBox->setGeometry(900, 10, 170, 32);
    comboBox->setMinimumSize(170, 32);
    // comboboxChange filters on the indexes 0, 1 and 2 of these entries, so their order must stay.
    comboBox->addItems({QStringLiteral("全部"), QStringLiteral("下载中"), QStringLiteral("已完成")});
    comboBox->setStyleSheet(QLatin1String(kComboStyle));

    // Placeholder page; addItem hides it and removeItem shows it when the row count drops to zero.
    emptyWidget = new QWidget(this);
    emptyWidget->setObjectName(QStringLiteral("emptyWidget"));
    emptyWidget->setGeometry(20, 130, 951, 480);
    emptyWidget->setAttribute(Qt::WA_StyledBackground);
    emptyWidget->setStyleSheet(QStringLiteral("#emptyWidget{background:#50000000;}"));

    lb_no_game = new QLabel(emptyWidget);
    lb_no_game->setObjectName(QStringLiteral("lb_no_game"));
    lb_no_game->setGeometry(400, 75, 145, 180);
    lb_no_game->setStyleSheet(QStringLiteral("#lb_no_game{border-image: url(:/res/res/no_game.png);}"));

    lb_notify = new QLabel(QStringLiteral("矮油，您的本地暂时还木有游戏哇~"), emptyWidget);
    lb_notify->setObjectName(QStringLiteral("lb_notify"));
    lb_notify->setGeometry(290, 270, 400, 31);
    lb_notify->setAlignment(Qt::AlignCenter);
    lb_notify->setStyleSheet(QStringLiteral(
        "#lb_notify{font-family:'Microsoft YaHei';font-size:18px;color:#CCCCCC;background:transparent;}"));

    addGameBtn = new QPushButton(QStringLiteral("添加一个游戏"), emptyWidget);
    addGameBtn->setObjectName(QStringLiteral("addGameBtn"));
    addGameBtn->setGeometry(400, 310, 160, 40);
    addGameBtn->setCursor(Qt::PointingHandCursor);
    addGameBtn->setStyleSheet(QStringLiteral("#addGameBtn{background:#DFC697;color:#1C1300;"
                                             "font-family:'Microsoft YaHei';font-size:18px;border:none;}"));

    lb_show = new QLabel(QStringLiteral("显示"), this);
    lb_show->setObjectName(QStringLiteral("lb_show"));
    lb_show->setGeometry(830, 10, 54, 30);
    lb_show->setStyleSheet(QStringLiteral(
        "#lb_show{font-family:'Microsoft YaHei';font-size:16px;color:#CCCCCC;background:transparent;}"));

    // QOverload picks the int form of currentIndexChanged, whose index goes straight to
    // comboboxChange.
    connect(comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &mangerForm::comboboxChange);
    // Links on_addGameBtn_clicked through the object name set on the button above; renaming either
    // breaks the link with no error at build time. It runs last so every named child already
    // exists.
    QMetaObject::connectSlotsByName(this);
}

QListWidgetItem *mangerForm::findItem(const QString &gameId) const
{
    // One row per game (addItem replaces), so the index finds the only one.
    return itemsByGame.value(gameId);
}

// Returns null when the game has no row or its item holds a widget of another type.
listItem *mangerForm::row(const QString &gameId) const
{
    QListWidgetItem *item = findItem(gameId);
    return item ? qobject_cast<listItem *>(listWidget->itemWidget(item)) : nullptr;
}

void mangerForm::addItem(VRAppInfo *info, bool atBottom)
{
    // One row per game: a new record of the same game takes its place.
    while (findItem(info->gameId))
        removeItem(info->gameId);
    // Hidden after the removal loop, because removing the last row shows the placeholder again.
    emptyWidget->hide();
    auto *item = new QListWidgetItem;
    auto *rowWidget = new listItem(listWidget);
    rowWidget->setAppInfo(info);
    // The item takes the row widget's own size, so the list reserves room for the whole widget.
    item->setSizeHint(rowWidget->size());
    item->setText(info->gameId);
    // The game id stays on the item as text, drawn in a 1-point font of weight 0 so it does not
    // show around the row widget.
    QFont hidden(QStringLiteral("Times"), 1);
    hidden.setWeight(0);
    item->setFont(hidden);
    // New rows go to the top unless atBottom is set; count() as the position appends.
    listWidget->insertItem(atBottom ? listWidget->count() : 0, item);
    listWidget->setItemWidget(item, rowWidget);
    // Registered last, after the loop above has cleared any older entry for the same id.
    itemsByGame.insert(info->gameId, item);
}

void mangerForm::removeItem(const QString &gameId)
{
    QListWidgetItem *item = findItem(gameId);
    if (!item)
        return;
    // Dropping the index entry first is what ends addItem's loop, which repeats until findItem
    // finds nothing for the id.
    itemsByGame.remove(gameId);
    QWidget *rowWidget = listWidget->itemWidget(item);
    listWidget->removeItemWidget(item);
    // takeItem detaches the item and hands ownership back, so it is deleted here.
    delete listWidget->takeItem(listWidget->row(item));
    // Deferred deletion: the widget goes on a later event-loop turn, not inside this call.
    if (rowWidget)
        rowWidget->deleteLater();
    if (listWidget->count() == 0)
        emptyWidget->show();
}

void mangerForm::setItemHidden(const QString &gameId, bool hidden)
{
    if (QListWidgetItem *item = findItem(gameId))
        item->setHidden(hidden);
}

// Filters rows: 0 shows every stored game of the current device, 1 only those downloading, 2 only
// those not downloading; games of other devices are hidden under all three.
void mangerForm::comboboxChange(int index)
{
    // QComboBox reports -1 when it has no current entry; that and any other index outside 0 to 2
    // leave the rows as they are.
    if (index < 0 || index > 2)
        return;
    OrbelaDialog *window = OrbelaDialog::instance();
    if (!window)
        return;
    const QString device = window->deviceId();
    const QList<VRAppInfo *> games = window->storedGames();
    for (const VRAppInfo *game : games) {
        bool shown = game->deviceId == device;
        if (index == 1)
            shown = shown && game->downloadStatus == VRAppInfo::Downloading;
        else if (index == 2)
            shown = shown && game->downloadStatus != VRAppInfo::Downloading;
        // Rows of games missing from the stored list keep whatever visibility they had.
        setItemHidden(game->gameId, !shown);
    }
    // The returned records are deleted here, so no pointer from the list may outlive this method.
    qDeleteAll(games);
}

void mangerForm::on_addGameBtn_clicked()
{
    if (OrbelaDialog *window = OrbelaDialog::instance())
        window->switchToGame();
}

void mangerForm::resizeEvent(QResizeEvent *event)
{
    const int width = event->size().width();
    const int height = event->size().height();
    // The background follows the whole page; its starting 781 by 111 lasts only until the first
    // resize.
    backgroundWidget->resize(width, height);
    titlebackgroundWidget->setGeometry(20, 94, width - 40, titlebackgroundWidget->height());
    emptyWidget->setGeometry(20, bottom(titlebackgroundWidget) + 20, width - 40, emptyWidget->height());
    // Integer centring: a 1062-wide placeholder and the 145-wide picture give x 458.
    lb_no_game->move((emptyWidget->width() - lb_no_game->width()) / 2, 74);
    lb_notify->move((emptyWidget->width() - lb_notify->width()) / 2, bottom(lb_no_game) + 20);
    addGameBtn->move((emptyWidget->width() - addGameBtn->width()) / 2, bottom(lb_notify) + 20);
    // A 1102 by 626 page gives the list 1061 by 478 pixels at (20, 153), one pixel narrower than
    // the title bar.
    listWidget->setGeometry(20, bottom(titlebackgroundWidget) + 20, width - 41, height - 148);
    // Right edges: the combo box's at W - 41, the label's one pixel left of the box.
    comboBox->move(width - 41 - comboBox->width() + 1, 99);
    lb_show->move(comboBox->x() - lb_show->width(), 99);
    // Placed, then hidden again on every resize, so neither the filter nor its label is visible
    // after the page has been resized.
    comboBox->hide();
    lb_show->hide();
    // The base handler runs after every child has its new place.
    QWidget::resizeEvent(event);
}
