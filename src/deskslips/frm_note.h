#pragma once

#include "deskslips/open_notes.h"
#include "store/deskslip_store.h"
#include "widgets/control_array.h"

#include <QWidget>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;

namespace kd {

class LimitedTextEdit;
class Navigator;

// One Deskslip on the desktop: a borderless coloured sheet with a strip that
// drags it, an options menu, and the text. Each window is its own instance;
// its record number lives in the program's list of open notes, so a delete
// in the notes window renumbers it.
//
//   picStrip       the coloured strip; a press drags the window
//   lblTitle       " <title>      [last accessed <date>]", set once; drags too
//   imgOptions     " Click for Options ": a press (or Space, Alt+O) pops up mnuNoteOptions
//   imgSave        "   Save & Close   ": a release on it (or Space, Ctrl+S) is " Save && Exit"
//   Escape         closes; with changes since the note was shown it asks to save first
//   txtNote        the text, at most 950 characters as stored
//   imgCorner      the picture in the bottom-left corner
//   mnuColour(1..5), mnuSize(1..3), mnuPrint, mnuExitNoSave, mnuSaveExit
//                  the options menu's items
class frmNote final : public QWidget {
    Q_OBJECT
public:
    // A new note (no record).
    explicit frmNote(Navigator& shell, QWidget* parent = nullptr);
    // A note on stored record n, read as rec from the bytes raw.
    frmNote(Navigator& shell, int n, const DeskslipRecord& rec, const std::string& raw,
            QWidget* parent = nullptr);
    ~frmNote() override;

    // 0 for a note without a record.
    int recordNumber() const;
    OpenDeskslips::Id trackId() const { return id_; }

    // Options menu items: colour code 1..5, size item 1 Small .. 3 Large.
    void setColour(int code);
    void setTextSize(int item);
    // The ticked items; 0 when none is ticked.
    int tickedColour() const;
    int tickedSize() const;

    // " Save && Exit": writes the note and closes; a refused save keeps the
    // window open.
    void doSaveAndExit();
    // " Exit (no Save)".
    void doExitNoSave();
    // " Print".
    void doPrint();
    // Escape: closes, first asking whether to save what changed.
    void doEscape();

    QString caption() const;
    LimitedTextEdit* textArea() const { return text_; }
    QMenu* optionsMenu() const { return menu_; }

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void build();
    void applyColour();
    void relayout();
    // Puts a stored place on a screen; sizes below the least become the
    // default size.
    void placeFromRecord(const DeskslipRecord& rec);
    Qt::Edges edgesAt(QPoint p) const;
    bool changedSinceShown() const;

    Navigator& shell_;
    OpenDeskslips::Id id_ = 0;
    bool isNew_ = true;
    bool firstShown_ = false;
    DeskslipRecord loaded_;
    int shownColour_ = 0, shownSize_ = 0; // the ticks when first shown

    QFrame* strip_ = nullptr;         // picStrip
    QLabel* title_ = nullptr;         // lblTitle
    QToolButton* options_ = nullptr;  // imgOptions
    QToolButton* save_ = nullptr;     // imgSave
    QLabel* corner_ = nullptr;        // imgCorner
    LimitedTextEdit* text_ = nullptr; // txtNote
    QMenu* menu_ = nullptr;
    ControlArray<QAction*, 5> colourItems_; // " Blue" .. " Yellow", by colour code
    ControlArray<QAction*, 3> sizeItems_;   // " Small Text" .. " Large Text"
};

} // namespace kd
