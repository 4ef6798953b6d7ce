#pragma once

#include "exchange/exchange_cli.h"

#include <QWidget>

#include <filesystem>
#include <functional>

class QLabel;
class QPushButton;

namespace kd {

class Navigator;

// "Import into Kestrelday": names a calendar or address-book file, says what
// it holds and what will be skipped, and adds it on "Import".
//
// control      caption       what it does
// lblFile      the file      its name (its full path as tip)
// lblSummary   what it holds "12 events, 3 to-dos; 1 monthly rule will be skipped", or why not
// lblDetails                 one line for each kind skipped or cut
// cmdImport    "Import"      cmdImport_Click: reads the file afresh, writes it, closes
// cmdCancel    "Cancel"      closes the window; nothing is written
//
// The file is read and checked in a worker thread with a time limit, so no
// file, however made, stops the program's alarms and windows meanwhile; the
// property "reading" is true until it is done.
class frmImportFile : public QWidget {
    Q_OBJECT
public:
    frmImportFile(Navigator& shell, std::filesystem::path file, QWidget* parent = nullptr);

    void cmdImport_Click();
    void cmdCancel_Click();

private:
    // Reads and checks the file into prepared_ in a worker, then calls then
    // here: false with the reason shown (also when the worker took too long).
    void prepare(std::function<void(bool)> then);
    void prepared(bool ok, const std::string& error, const std::function<void(bool)>& then);
    void showSummary();
    void commit();

    Navigator& shell_;
    std::filesystem::path file_;
    exchange::FileKind kind_;
    exchange::PreparedImport prepared_;
    QLabel* lblFile_ = nullptr;
    QLabel* lblSummary_ = nullptr;
    QLabel* lblDetails_ = nullptr;
    QPushButton* cmdImport_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};

} // namespace kd
