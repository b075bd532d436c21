// tools/mkdata/shipped_lines.cpp — the racing lines the default tracks ship with. They are
// learned by robot races (tools/make-lines), not made here, and kept gzipped in the source
// tree; the game reads "name.gz" where "name" is missing, so they are copied as they are.
#include "tools/mkdata/mkdata.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int read_shipped_lines(const std::string& folder, std::vector<data_file>* out) {
    static const char* const names[] = {"rabbithill/lines_novice.gz", "rabbithill/lines_amateur.gz",
                                        "rabbithill/lines_expert.gz"};
    for (const char* name : names) {
        std::string path = folder + "/" + name;
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        if (in) bytes << in.rdbuf();
        if (!in || bytes.str().empty()) {
            fprintf(stderr, "mkdata: can't read %s\n", path.c_str());
            return 0;
        }
        out->push_back({name, bytes.str()});
    }
    return 1;
}
