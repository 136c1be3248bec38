// The arrow keys in a group of radio buttons, as a Windows dialog has them: Down and Right move
// to the next enabled button of the group, Up and Left to the previous one, round at the ends,
// and choose it as a click does, so the button that has the focus is the one that is checked.
#pragma once

#include <QWidget>

// Handles the key on a radio button of a group; false for any other key or widget.
bool MoveInRadioGroup(QWidget* from, int key);
