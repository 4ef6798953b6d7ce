#pragma once

#include "store/contact_record.h"

#include <QMainWindow>

#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;

namespace kd {

class LimitedTextEdit;
class Navigator;

// The editor of one contact, laid out like an index card. The contact book
// fills it (a stored contact or a new one); the card validates and writes the
// contact. It keeps the bytes the contact was read with, so a save never
// writes over a record that changed or moved since.
class frmIndexCard final : public QMainWindow {
    Q_OBJECT
public:
    explicit frmIndexCard(Navigator& shell, QWidget* parent = nullptr);
    ~frmIndexCard() override;

    void doRefreshFullName();
    void doUpdateAddressBooks();
    // Validates and writes the contact, then closes the card. False when
    // nothing was written (the card then stays open).
    bool SaveContact();
    void PrintContact();

    // Filling by the contact book. Stored contact n, read as raw:
    void fillStored(int recordNumber, const ContactRecord& rec, const std::string& raw);
    // A new, empty contact for the book.
    void fillNew(const QString& book);

    int recordNumber() const;
    // The contact's number after an earlier record was deleted.
    void renumber(int recordNumber);
    // Closes without the question (the contact it held was deleted).
    void closeDiscarding();

    QString fullName() const;
    QLineEdit* box(ContactRecord::Field f) const;
    QComboBox* bookBox() const { return cmbBookName_; }
    LimitedTextEdit* notesBox() const { return txtNotes_; }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildToolBars();
    QWidget* buildGeneralTab();
    QWidget* buildInternetTab();
    QWidget* buildNotesTab();
    QLineEdit* makeBox(ContactRecord::Field f, const char* name, int maxLength);
    void watchTyping();
    void capitalizeFirstLetter(QLineEdit* box, bool nameBox);
    void upperMiddle();
    void filterZip(const QString& edited);
    void markChanged();
    void setStoredText(ContactRecord::Field f, const std::string& ansi);
    ContactRecord recordFromBoxes() const;
    bool writeContact(int& number);
    // SaveContact without the closing.
    bool saveContact();
    void sendMail(int which);
    void updateStatusClock();
    void setRecordNumber(int n);

    Navigator& shell_;
    bool applying_ = false;   // a typing rule is setting a box's text
    bool quietClose_ = false; // saved or discarded: no question
    std::string stored_;      // the bytes the stored contact was read with
    std::array<QLineEdit*, ContactRecord::kFieldCount> boxes_{};
    QLabel* lblFullName_ = nullptr;
    QLabel* lblRecNum_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    LimitedTextEdit* txtNotes_ = nullptr;
    QComboBox* cmbBookName_ = nullptr;
    QLabel* statusDate_ = nullptr;
    QLabel* statusTime_ = nullptr;
};

} // namespace kd
