// The page's zip entries: stored, which every xlsx reader takes (Excel,
// openpyxl), and inflated by PlainInflate, since Debian's emscripten has no
// zlib.

#include "PlainInflate.h"
#include "ZipCompression.h"

namespace kavrino::cli {

std::unique_ptr<ZipDeflater> MakeZipDeflater() { return nullptr; }

std::unique_ptr<ZipDeflater> DeflatingAside(std::unique_ptr<ZipDeflater> deflater) { return deflater; }

bool InflateRaw(std::string_view data, std::size_t maxBytes, std::string& out, std::string& error) {
    return PlainInflateRaw(data, maxBytes, out, error);
}

}  // namespace kavrino::cli
