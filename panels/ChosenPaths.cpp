#include "panels/ChosenPaths.h"

#include "cipher/NativeFileNames.h"

namespace vornik::panels {

ChosenPaths ChosenPaths::of(const QStringList& shown)
{
    ChosenPaths chosen;
    for (const QString& path : shown) {
        const cipher::NativeNameSearch found = cipher::findShownPath(path);
        if (found.outcome == cipher::NativeNameSearch::Outcome::Ambiguous) {
            chosen.native.clear();
            chosen.ambiguous = path;
            return chosen;
        }
        // Not found: gone meanwhile, or never there; the command says so.
        chosen.native << (found.found() ? found.native : cipher::nativeFileName(path));
    }
    return chosen;
}

} // namespace vornik::panels
