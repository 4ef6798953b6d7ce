#pragma once

class QAbstractButton;
class QWidget;

namespace kd {

// The keys of a dialog: Escape clicks its cancelling button; Enter (Return or
// the keypad's) clicks the push button that has the focus, else its default
// button. Either button may be null. With `enterInTextBoxes`, Enter in the
// window's multi-line text boxes clicks too, and Ctrl+Enter gives the new line.
void BindDialogKeys(QWidget* window, QAbstractButton* defaultButton, QAbstractButton* cancelButton,
                    bool enterInTextBoxes = false);

} // namespace kd
