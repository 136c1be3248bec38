// The template lookup: every template file of the tree (listed by the build from the file names)
// and the templates added while the program starts, kept in resource id order.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "DialogTemplate.h"

// Keeps one sorted list of pointers to dialog templates, built on first use from the build's list
// and extended at run time. DialogTemplateList.inc is read twice: here each entry becomes a
// declaration, and in Templates() an address. Both lookups use binary search, so each insertion
// has to keep the id order.
#define VANTRELL_DIALOG_TEMPLATE(name) extern const DialogTemplate name;
#include "DialogTemplateList.inc"
#undef VANTRELL_DIALOG_TEMPLATE

namespace {

std::vector<const DialogTemplate*>& Templates() {
    static std::vector<const DialogTemplate*> templates = [] {
        std::vector<const DialogTemplate*> list = {
#define VANTRELL_DIALOG_TEMPLATE(name) &(name),
#include "DialogTemplateList.inc"
#undef VANTRELL_DIALOG_TEMPLATE
        };
        std::sort(list.begin(), list.end(),
                  [](const DialogTemplate* a, const DialogTemplate* b) { return a->id < b->id; });
        // After sorting, equal ids are neighbours, so comparing each entry with the one before
        // finds every duplicate.
        for (std::size_t i = 1; i < list.size(); ++i) {
            if (list[i]->id != list[i - 1]->id) continue;
            std::fprintf(stderr, "Vantrell: two dialog templates have the id %d\n", list[i]->id);
            std::abort();
        }
        return list;
    }();
    return templates;
}

}  // namespace

const DialogTemplate* FindDialogTemplate(int id) {
    const auto& templates = Templates();
    const auto it = std::lower_bound(templates.begin(), templates.end(), id,
                                     [](const DialogTemplate* t, int key) { return t->id < key; });
    return it != templates.end() && (*it)->id == id ? *it : nullptr;
}

std::span<const DialogTemplate* const> AllDialogTemplates() { return Templates(); }

bool AddDialogTemplate(const DialogTemplate& dialogTemplate) {
    // Adding the same object again succeeds without a second entry; another object with that id is
    // refused.
    if (const DialogTemplate* known = FindDialogTemplate(dialogTemplate.id))
        return known == &dialogTemplate;
    auto& templates = Templates();
    const auto at = std::lower_bound(templates.begin(), templates.end(), dialogTemplate.id,
                                     [](const DialogTemplate* t, int key) { return t->id < key; });
    // Only the address is stored, so the template must outlive its use here. Growing the vector
    // can invalidate a span taken earlier from AllDialogTemplates().
    templates.insert(at, &dialogTemplate);
    return true;
}
