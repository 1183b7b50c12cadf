#include "ui/svg.h"

#include <librsvg/rsvg.h>

#include <map>
#include <memory>

namespace plok::ui {
namespace {

struct HandleRelease {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
using Handle = std::unique_ptr<RsvgHandle, HandleRelease>;

Handle parse(const unsigned char* bytes, std::size_t byteCount) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(bytes, gsize(byteCount), &error);
    if (error) g_error_free(error);
    return Handle(handle);
}

RsvgHandle* documentFor(const unsigned char* bytes, std::size_t byteCount) {
    static std::map<const unsigned char*, Handle> documents;
    auto found = documents.find(bytes);
    if (found == documents.end()) found = documents.emplace(bytes, parse(bytes, byteCount)).first;
    return found->second.get();
}

} // namespace

bool renderSvg(cairo_t* cr, const unsigned char* bytes, std::size_t byteCount, Rect box) {
    RsvgHandle* document = documentFor(bytes, byteCount);
    if (!document || box.isEmpty()) return false;
    const RsvgRectangle viewport{box.x, box.y, box.width, box.height};
    GError* error = nullptr;
    const bool drawn = rsvg_handle_render_document(document, cr, &viewport, &error);
    if (error) g_error_free(error);
    return drawn;
}

} // namespace plok::ui
