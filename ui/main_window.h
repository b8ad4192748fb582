// The main window: the naming-mode tabs, the strip with the extension, the case choice and
// the Update and Convert buttons, and the list of entries; the menu bar with Exit, Help and
// About, and the list's context menu with the list commands.
//
// The controls are built from res/mainwindow.ui and keep their names there. The window owns
// the entry list (FList and the rows) and changes it only through its item model.
//
// Life of the window: the constructor builds the controls and ends with FormCreate; the
// first show runs FormShow (command-line intake); closing the window in any way runs
// FormClose.
#pragma once

#include <QMainWindow>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

#include "core/entry_list.h"
#include "core/preview_state.h"
#include "core/restore.h"
#include "core/text.h"
#include "platform/icu_normalizer.h"
#include "platform/journal_folder.h"
#include "platform/qt_text_services.h"
#include "ui/anchors.h"
#include "ui_mainwindow.h"

class QLineEdit;
class QMenu;
class QStackedWidget;

namespace numora {

// The window's smallest outer size, its frame included; a first start opens it at this size.
inline constexpr QSize kMinimumOuterSize(480, 400);

class EntryListModel;

class TForm1 : public QMainWindow, private Ui::TForm1 {
    Q_OBJECT

public:
    // `parameters` are the command-line paths that FormShow takes into the list.
    explicit TForm1(std::vector<Text> parameters = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // Window life.
    void FormCreate();
    void FormShow();
    void FormClose();

    // Control events.
    void Button1Click();
    void Button4Click();
    void NoPosClick();
    void StartNumExit();

    // Menu bar.
    void N1Click();
    void H1Click();
    void V1Click();

    // Context menu of the list.
    // ファイルを追加...: files and folders chosen in a file dialog, taken in as a drop.
    void A1Click();
    void G1Click();
    void D2Click();
    void T1Click();
    void N2Click();
    void D1Click();
    void B1Click();
    void S1Click();
    // Undo: takes back the newest run in the history that is not undone yet (also one of an
    // earlier start of the program); enabled while there is one.
    void U1Click();
    // 変換の履歴...: the history of runs in a dialog of its own.
    void RunHistoryClick();

    // Files and folders dropped anywhere on the window.
    void WMDropFiles(const QList<QUrl>& urls);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Undo is enabled while the history holds a run it can take back.
    void refreshUndo();
    // Takes back the run of `run` (held; what it records when read already), with its
    // messages; the rows follow their items.
    // `reportLeft`: whether items left are reported here (the history reports them itself).
    RestoreResult undoRun(JournalFile& run, const RunRecord* known = nullptr,
                          bool reportLeft = true);
    // The settings file (main_window_settings.cpp): read by FormCreate, written by FormClose.
    void readSettings();
    void writeSettings();

    // What Update reads from the controls now (main_window_preview.cpp), and the watch that
    // hands it to the model at each change.
    UpdateInputs updateInputs() const;
    void watchUpdateInputs();

    void setUpFonts();
    void setUpAnchors();
    void setUpTabOrder();
    void setUpAccessibility();
    void setUpMenus();
    void setUpHelpKey();
    void connectHandlers();
    template <typename Handler>
    void deliver(Handler handler);

    void runListCommand(const std::function<void()>& command);
    void viewSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void selectMarkedRows();
    void focusChanged(QWidget* old, QWidget* now);
    Text startNumberText() const;
    bool startNumberAccepted() const;
    void discardClickThatLeftStartNum();
    QString journalMessage(const char16_t* message) const;

    std::unique_ptr<EntryList> entries_;  // FList and the rows, made by FormCreate
    EntryListModel* model_ = nullptr;
    QString UserIni;
    // The place and outer size read from the settings, the outer rectangle the window was
    // shown with (no larger than its work area), and the client size it was given for it.
    // Closing stores the place as read where the platform cannot tell the window's place
    // (Wayland), and the size as read where the user did not resize the window (converted to
    // and from scaled pixels, the outer size may come back a pixel short).
    QPoint storedPlace_;
    QSize storedOuter_;
    QRect shownOuter_;
    QSize givenClient_;
    QMenu* PopupMenu1 = nullptr;
    QString addFolder_;  // where ファイルを追加... opens: where it was last used
    QStackedWidget* pageStack_ = nullptr;  // holds the pages of PageControl1

    std::vector<Text> parameters_;
    bool shown_ = false;
    bool syncingSelection_ = false;
    bool discardingClick_ = false;
    Qt::FocusReason startNumLeftFor_ = Qt::OtherFocusReason;
    Anchors anchors_;

    QtCaseMapper caseMapper_;
    IcuNormalizer normalizer_;
    // The one order of names: 整列 and both intakes (the user's collation ignoring case,
    // digit runs by value, so img_2 comes before IMG_10).
    QtCollator collator_{true};
    JournalFolder journalFolder_ = JournalFolder::standard();
    // 変換の履歴..., the popup menu's item after U1.
    QAction* RunHistoryItem = nullptr;
};

}  // namespace numora
