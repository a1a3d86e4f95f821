#include "foreign/abaqus_scan.h"

#include <string>

#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "records/free_format.h"

namespace korvane {

void ABA_OPEN(int lru, int lto, int& ierr) {
    if (lru < 1) return;
    unit_rewind(lru);
    int ier = 0;
    FIIOPN(125, 32, lru, lto, lto < 1 ? -1 : -lto, ier);
    if (ier != 0) {
        --ierr;
        return;
    }
    FIISET(1, 12);
    FIISC1(')');
    FIISCH(',', 3);
    FIISET(lru, 1);
    FIIREW();
}

int ABAKWCNT(std::string_view key, int lru, int lto, int& ierr) {
    if (lru < 1) return 0;
    const int before = ierr;
    ABA_OPEN(lru, lto, ierr);
    if (ierr != before) return 0;
    std::string ukey(key.substr(0, static_cast<std::size_t>(LENCHR(key))));
    if (ukey.empty()) return 0;
    UPCASE(ukey);

    int count = 0;
    for (;;) {
        FIIRLN();
        if (FIIEOD()) break;
        if (FIISTA() != 0) {
            --ierr;
            break;
        }
        if (FIIMAT(ukey)) ++count;
    }
    ABA_OPEN(lru, lto, ierr);
    return count;
}

}  // namespace korvane
