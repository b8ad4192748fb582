// What a pager reads of an X server's windows, on a connection the caller owns: a window's
// 32-bit properties, the work area the window manager announces, and a window's outer
// rectangle once the window manager has framed it.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace numora::testing {

// A rectangle in the screen's pixels.
struct XRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class XFrames {
public:
    explicit XFrames(xcb_connection_t* connection)
        : connection_(connection),
          root_(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root) {}

    xcb_window_t root() const { return root_; }

    xcb_atom_t atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t a = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return a;
    }

    std::vector<std::uint32_t> property(xcb_window_t window, const char* name) {
        auto* reply = xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
            nullptr);
        std::vector<std::uint32_t> values;
        if (reply != nullptr && reply->format == 32) {
            const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }

    // The work area the window manager announces (_NET_WORKAREA of the first desktop).
    std::optional<XRect> workArea() {
        const auto area = property(root_, "_NET_WORKAREA");
        if (area.size() < 4) {
            return std::nullopt;
        }
        return XRect{static_cast<int>(area[0]), static_cast<int>(area[1]),
                     static_cast<int>(area[2]), static_cast<int>(area[3])};
    }

    // The client area on the screen widened by the frame the window manager reports; none
    // before the window is framed.
    std::optional<XRect> outerOf(xcb_window_t window) {
        const auto extents = property(window, "_NET_FRAME_EXTENTS");  // left right top bottom
        auto* geometry =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        auto* place = xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr);
        std::optional<XRect> outer;
        if (extents.size() == 4 && geometry != nullptr && place != nullptr) {
            const int l = static_cast<int>(extents[0]), r = static_cast<int>(extents[1]);
            const int t = static_cast<int>(extents[2]), b = static_cast<int>(extents[3]);
            outer = XRect{place->dst_x - l, place->dst_y - t, geometry->width + l + r,
                          geometry->height + t + b};
        }
        std::free(geometry);
        std::free(place);
        return outer;
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_;
};

}  // namespace numora::testing
