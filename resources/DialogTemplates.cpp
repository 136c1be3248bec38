#include "DialogTemplate.h"

// One line per dialog: each template lives in dialogs/Dialog<id>.cpp.
extern const DialogTemplate kDialog100;
extern const DialogTemplate kDialog102;
extern const DialogTemplate kDialog132;
extern const DialogTemplate kDialog135;
extern const DialogTemplate kDialog139;
extern const DialogTemplate kDialog140;
extern const DialogTemplate kDialog141;
extern const DialogTemplate kDialog142;
extern const DialogTemplate kDialog143;
extern const DialogTemplate kDialog144;
extern const DialogTemplate kDialog145;
extern const DialogTemplate kDialog146;
extern const DialogTemplate kDialog147;
extern const DialogTemplate kDialog148;
extern const DialogTemplate kDialog149;
extern const DialogTemplate kDialog150;
extern const DialogTemplate kDialog152;
extern const DialogTemplate kDialog153;
extern const DialogTemplate kDialog156;

namespace {
const DialogTemplate* const kDialogTemplates[] = {
    &kDialog100, &kDialog102, &kDialog132, &kDialog135, &kDialog139, &kDialog140, &kDialog141,
    &kDialog142, &kDialog143, &kDialog144, &kDialog145, &kDialog146, &kDialog147, &kDialog148,
    &kDialog149, &kDialog150, &kDialog152, &kDialog153, &kDialog156,
};
}  // namespace

const DialogTemplate* FindDialogTemplate(int id) {
    for (const DialogTemplate* t : kDialogTemplates)
        if (t->id == id) return t;
    return nullptr;
}

std::span<const DialogTemplate* const> AllDialogTemplates() { return kDialogTemplates; }
