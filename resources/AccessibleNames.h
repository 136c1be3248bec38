// Names for assistive technology of the controls that no label of their own names well: fields
// that share one label ("Date:" before a month, a day and a year), and controls with none.
// Every other control is named by its own text or by the template's label before it.
#pragma once

// The name of the control with this id, or nullptr when its label names it.
const char* AccessibleNameOf(int controlId);
