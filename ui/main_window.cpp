#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QMenu>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>

#include "core/raised_error.h"
#include "platform/process_info.h"
#include "ui/about_box.h"
#include "ui/combo_box_accessibility.h"
#include "ui/disabled_edit_look.h"
#include "ui/entry_list_model.h"
#include "ui/help_command.h"
#include "ui/program_fonts.h"
#include "ui/user_messages.h"
#include "ui/window_drops.h"

namespace numora {

namespace {

// The width of a page of PageControl1 in the window definition. The controls' bounds there
// are those of a page this wide; anchored controls follow the page's actual width from it.
constexpr int kDesignPageWidth = 456;

}  // namespace

TForm1::TForm1(std::vector<Text> parameters, QWidget* parent)
    : QMainWindow(parent), parameters_(std::move(parameters)) {
    // Before the controls are made: naming one makes its accessible interface.
    installComboBoxAccessibility();
    setupUi(this);
    setUpFonts();
    setUpMenus();
    setUpHelpKey();
    setUpAnchors();
    setUpTabOrder();
    setUpAccessibility();
    connectHandlers();
    setMinimumSize(kMinimumOuterSize);
    resize(kMinimumOuterSize);
    Button4->setFocus(Qt::OtherFocusReason);
    FormCreate();
}

TForm1::~TForm1() {
    syncingSelection_ = true;
    // The controls are destroyed after this, and focus moves as they go.
    disconnect(qApp, &QApplication::focusChanged, this, &TForm1::focusChanged);
    // The model reads the entry list, which goes before the base class destroys the view.
    ListView1->setModel(nullptr);
    delete model_;
    if (discardingClick_) {
        qApp->removeEventFilter(this);
    }
}

void TForm1::setUpFonts() {
    setFont(pGothicFont(12));
    HeaderStr->setFont(uiGothicFont(12));
    FooterStr->setFont(uiGothicFont(12));
    ListView1->setFont(uiGothicFont(12));
    QFont convert = pGothicFont(15);
    convert.setBold(true);
    Button4->setFont(convert);
    for (QLabel* label : {Label1, Label2, Label3, Label4, Label5, Label6, Label7}) {
        label->adjustSize();
    }
}

// Bounds are recorded as the window definition gives them, before any resize.
void TForm1::setUpAnchors() {
    for (QWidget* w : {HeaderStr, FooterStr, ReplacingStr, ReplacedStr}) {
        anchors_.add(w, Anchor::LeftTopRight);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, StartNum, NoPos, Label5, DigitNum}) {
        anchors_.add(w, Anchor::TopRight);
    }
    // The pages fill the page control's stack; a hidden page gets no resize of its own, so
    // the stack's width is the pages' width.
    pageStack_ = PageControl1->findChild<QStackedWidget*>();
    pageStack_->installEventFilter(this);
}

// Tab order, by parent: the window runs Panel1, ListView1, PageControl1; Panel1 runs Button4,
// ExtStr, CharSizes, Button1; ContNumTab runs DigitNum, FooterStr, HeaderStr, NoPos,
// StartNum; ReplaceTab runs ReplacingStr, ReplacedStr, RecogBigSmall. A radio group stands
// in the chain with all its buttons, of which only one is a stop at a time.
void TForm1::setUpTabOrder() {
    QList<QWidget*> chain{Button4, ExtStr};
    for (QRadioButton* b : CharSizes->buttons()) {
        chain << b;
    }
    chain << Button1 << ListView1 << PageControl1 << DigitNum << FooterStr << HeaderStr;
    for (QRadioButton* b : NoPos->buttons()) {
        chain << b;
    }
    chain << StartNum << ReplacingStr << ReplacedStr << RecogBigSmall;
    for (qsizetype i = 0; i + 1 < chain.size(); ++i) {
        QWidget::setTabOrder(chain[i], chain[i + 1]);
    }
}

// The edits and the digits box are named by their captions (and labelled by them, the
// window definition makes each caption its input's buddy); the digits box's own edit field
// and list speak for it too.
void TForm1::setUpAccessibility() {
    DigitNum->lineEdit()->setAccessibleName(DigitNum->accessibleName());
    DigitNum->view()->setAccessibleName(DigitNum->accessibleName());
}

void TForm1::setUpMenus() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto separator = [this](const char* name) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        action->setSeparator(true);
        return action;
    };
    RunHistoryItem = new QAction(QStringLiteral("変換の履歴(&H)..."), this);
    RunHistoryItem->setObjectName(QStringLiteral("RunHistoryItem"));
    const QList<QAction*> items{A1,
                                separator("N6"),
                                G1,
                                D2,
                                separator("N3"),
                                T1,
                                N2,
                                D1,
                                B1,
                                separator("N4"),
                                S1,
                                separator("N5"),
                                U1,
                                RunHistoryItem};
    PopupMenu1->addActions(items);
    // Added to the list, the commands' shortcuts act only while the list has the focus.
    for (QAction* action : items) {
        if (!action->isSeparator()) {
            ListView1->addAction(action);
        }
    }
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    const auto popUpAt = [this](const QPoint& pos) {
        PopupMenu1->popup(ListView1->viewport()->mapToGlobal(pos));
    };
    connect(ListView1, &QWidget::customContextMenuRequested, this, popUpAt);
    // Shift+F10 opens it as on every desktop (the menu key does already), under the current
    // row.
    auto* menuKey = new QAction(this);
    menuKey->setObjectName(QStringLiteral("PopupMenuKey"));
    menuKey->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    menuKey->setShortcutContext(Qt::WidgetShortcut);
    ListView1->addAction(menuKey);
    connect(menuKey, &QAction::triggered, this, [this, popUpAt] {
        const QRect row = ListView1->visualRect(ListView1->currentIndex());
        popUpAt(row.isValid() ? row.bottomLeft() : QPoint(0, 0));
    });
}

// The start-number check runs once the focus has left StartNum for another control of this
// window (not for another window, a menu or a popup), after the edit has finished its own
// focus-out work, and before the click that moved the focus reaches its control.
void TForm1::focusChanged(QWidget* old, QWidget* now) {
    if (old != StartNum || now == nullptr || now->window() != this) {
        return;
    }
    const Qt::FocusReason reason = startNumLeftFor_;
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
        reason == Qt::MenuBarFocusReason) {
        return;
    }
    deliver([this, reason] {
        const bool refused = !startNumberAccepted();
        StartNumExit();
        if (refused && reason == Qt::MouseFocusReason) {
            discardClickThatLeftStartNum();
        }
    });
}

void TForm1::connectHandlers() {
    auto bind = [this](QAction* action, void (TForm1::*handler)()) {
        connect(action, &QAction::triggered, this,
                [this, handler] { deliver([&] { (this->*handler)(); }); });
    };
    bind(N1, &TForm1::N1Click);
    bind(H1, &TForm1::H1Click);
    bind(V1, &TForm1::V1Click);
    bind(A1, &TForm1::A1Click);
    bind(G1, &TForm1::G1Click);
    bind(D2, &TForm1::D2Click);
    bind(T1, &TForm1::T1Click);
    bind(N2, &TForm1::N2Click);
    bind(D1, &TForm1::D1Click);
    bind(B1, &TForm1::B1Click);
    bind(S1, &TForm1::S1Click);
    bind(U1, &TForm1::U1Click);
    bind(RunHistoryItem, &TForm1::RunHistoryClick);
    connect(Button1, &QPushButton::clicked, this, [this] { deliver([this] { Button1Click(); }); });
    connect(Button4, &QPushButton::clicked, this, [this] { deliver([this] { Button4Click(); }); });
    connect(NoPos, &RadioGroup::clicked, this, [this] { deliver([this] { NoPosClick(); }); });
    connect(CharSizes, &RadioGroup::clicked, this, [this] { deliver([this] { NoPosClick(); }); });
    StartNum->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &TForm1::focusChanged);
    // Ctrl+X is Exit wherever the focus is, so the edit fields must not take it as Cut.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        edit->installEventFilter(this);
    }
    DigitNum->installEventFilter(this);
}

// Where Qt hands an event to the program: a raised error ends the handler here and is shown
// in the error box. Qt's widget libraries are built without exception support, so the error
// must not unwind through them.
template <typename Handler>
void TForm1::deliver(Handler handler) {
    try {
        handler();
    } catch (const RaisedError& error) {
        reportRaisedError(error);
    }
}

// The window is made: the list and its model, then the settings file.
void TForm1::FormCreate() {
    new WindowDrops(this, [this](const QList<QUrl>& urls) { deliver([&] { WMDropFiles(urls); }); });
    entries_ = std::make_unique<EntryList>(PathStyle::Posix);
    model_ = new EntryListModel(*entries_, this);
    ListView1->setModel(model_);
    ListView1->setEmptyHint(QStringLiteral(
        "ここにファイルやフォルダーをドロップするか、右クリックのメニューから追加してください"));
    connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TForm1::viewSelectionChanged);
    StartNum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    followPaletteWhenDisabled(HeaderStr);
    followPaletteWhenDisabled(FooterStr);
    watchUpdateInputs();

    readSettings();
    refreshUndo();
}

// Shown the first time: the command line's paths become entries.
void TForm1::FormShow() {
    model_->commandLineIntake(std::move(parameters_), collator_);
    parameters_.clear();
}

// Closing: the settings file is written.
void TForm1::FormClose() {
    writeSettings();
}

// 終了: closes the window, which ends the program.
void TForm1::N1Click() {
    close();
}

// ヘルプ: the help file beside the executable, in the help viewer.
void TForm1::H1Click() {
    runHelpCommand(this, executablePath());
}

// F1 runs Help as ヘルプ(H) does, wherever the focus is in the window, as on every desktop.
// H1 itself keeps no shortcut.
void TForm1::setUpHelpKey() {
    auto* helpKey = new QAction(this);
    helpKey->setObjectName(QStringLiteral("HelpKey"));
    helpKey->setShortcut(QKeySequence(Qt::Key_F1));
    helpKey->setShortcutContext(Qt::WindowShortcut);
    addAction(helpKey);
    connect(helpKey, &QAction::triggered, H1, &QAction::trigger);
}

// バージョン情報: the About box.
void TForm1::V1Click() {
    showAboutBox(this);
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        deliver([this] { FormShow(); });
    }
}

// Every way of closing the window comes here: Exit, the close box, Alt+F4, the window
// manager. The window closes even when writing the settings failed and was reported.
void TForm1::closeEvent(QCloseEvent* event) {
    deliver([this] { FormClose(); });
    event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Resize:
            if (watched == pageStack_) {
                anchors_.apply(pageStack_->width() - kDesignPageWidth);
            }
            break;
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (watched != this && watched->isWidgetType() &&
                QKeySequence(key->keyCombination()) == N1->shortcut()) {
                // Claimed as a key of its own, so the edit never sees it as Cut.
                if (event->type() == QEvent::ShortcutOverride) {
                    event->accept();
                } else {
                    N1->trigger();
                }
                return true;
            }
            break;
        }
        case QEvent::FocusOut:
            if (watched == StartNum) {
                startNumLeftFor_ = static_cast<QFocusEvent*>(event)->reason();
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (discardingClick_) {
                discardingClick_ = false;
                qApp->removeEventFilter(this);
                return true;
            }
            break;
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// The click that moved the focus away from a refused start number is still on its way to the
// control under the mouse; it is dropped, so the button, tab or row is not acted on.
void TForm1::discardClickThatLeftStartNum() {
    discardingClick_ = true;
    qApp->installEventFilter(this);
    QTimer::singleShot(0, this, [this] {
        if (discardingClick_) {
            discardingClick_ = false;
            qApp->removeEventFilter(this);
        }
    });
}

}  // namespace numora
