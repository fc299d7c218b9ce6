// Our OpenFX declarations against the standard's own headers: every value by name here, and
// every record's and suite's layout and slot types at compile time (layout_check.cpp).
#include <cstdio>

#include "named_value.h"

int main() {
    const std::vector<NamedValue> ours = ourValues();
    const std::vector<NamedValue> standard = standardValues();
    int differences = 0;
    for (std::size_t i = 0; i < ours.size() && i < standard.size(); ++i) {
        if (ours[i] == standard[i]) continue;
        std::printf("%s: ours \"%s\", the standard's \"%s\"\n", ours[i].name.c_str(),
                    ours[i].value.c_str(), standard[i].value.c_str());
        ++differences;
    }
    std::printf("%zu names compared, %d differ\n", ours.size(), differences);
    return differences == 0 && ours.size() == standard.size() ? 0 : 1;
}
