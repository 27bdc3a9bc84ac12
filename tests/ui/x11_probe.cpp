/*
 * Finds out through Xlib what a window shows, and sends it focus and close requests.
 * Probe::Connect loads the library, looks up the functions, opens the display and hands all three
 * to an XlibProbe, which owns the library and the connection until it is destroyed. Later library
 * calls go through the function table kept in that object. Focus and close requests are followed
 * by a sync, so the server has processed them when the method returns.
 */
#include "tests/ui/x11_probe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

namespace x11_probe {
namespace {

// XGetPixel, XDestroyImage and DefaultRootWindow are not in the table because Xlib's headers
// define them as macros that need no linked symbol.
struct Api {
  decltype(&XOpenDisplay) openDisplay;
  decltype(&XCloseDisplay) closeDisplay;
  decltype(&XGetImage) getImage;
  decltype(&XTranslateCoordinates) translateCoordinates;
  decltype(&XGetWindowAttributes) getWindowAttributes;
  decltype(&XSetErrorHandler) setErrorHandler;
  decltype(&XSetInputFocus) setInputFocus;
  decltype(&XInternAtom) internAtom;
  decltype(&XSendEvent) sendEvent;
  decltype(&XSync) sync;
  decltype(&XQueryColor) queryColor;
};

// Xlib's default handler ends the process on a protocol error; with this one a bad window id
// merely makes the call report failure.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

template <typename T>
bool Load(void* library, const char* name, T& function) {
  function = reinterpret_cast<T>(dlsym(library, name));
  return function != nullptr;
}

// Counts the zero bits below a channel's mask: 0x07E0 gives 5. A zero mask gives 0 instead of
// looping for ever.
int Shift(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

class XlibProbe : public Probe {
 public:
  XlibProbe(void* library, const Api& api, Display* display)
      : library_(library), x_(api), display_(display) {}
  ~XlibProbe() override {
    // The display is closed first, since closeDisplay is code inside the library being unloaded.
    x_.closeDisplay(display_);
    dlclose(library_);
  }

  bool WindowPixel(unsigned long window, int x, int y, Colour& colour) override {
    XWindowAttributes root{};
    Window rootWindow = DefaultRootWindow(display_);
    if (!x_.getWindowAttributes(display_, rootWindow, &root)) return false;
    int rx = 0, ry = 0;
    Window child = 0;
    if (!x_.translateCoordinates(display_, window, rootWindow, x, y, &rx, &ry, &child))
      return false;
    // XGetImage fails for a point outside the root window; with a width of 1280 the last valid
    // column is 1279.
    if (rx < 0 || ry < 0 || rx >= root.width || ry >= root.height) return false;
    // The root window always shows what is on the screen, whatever part of the window is visible.
    XImage* image = x_.getImage(display_, rootWindow, rx, ry, 1, 1, AllPlanes, ZPixmap);
    if (!image) return false;
    unsigned long pixel = XGetPixel(image, 0, 0);
    bool trueColour = root.visual->c_class == TrueColor || root.visual->c_class == DirectColor;
    if (trueColour) {
      auto channel = [pixel](unsigned long mask) {
        // Scales the channel to 0..255: with mask 0xF800 a raw 16 of at most 31 becomes 16 * 255 /
        // 31 = 131.
        unsigned long value = (pixel & mask) >> Shift(mask);
        unsigned long max = mask >> Shift(mask);
        return static_cast<uint8_t>(max ? value * 255 / max : 0);
      };
      colour = Colour{channel(root.visual->red_mask), channel(root.visual->green_mask),
                      channel(root.visual->blue_mask)};
    } else {
      // Without channel masks the pixel is an index into the colour map, whose 16-bit intensities
      // keep their high byte.
      XColor entry{};
      entry.pixel = pixel;
      x_.queryColor(display_, root.colormap, &entry);
      colour = Colour{static_cast<uint8_t>(entry.red >> 8), static_cast<uint8_t>(entry.green >> 8),
                      static_cast<uint8_t>(entry.blue >> 8)};
    }
    XDestroyImage(image);
    return true;
  }

  bool WindowSize(unsigned long window, int& width, int& height) override {
    XWindowAttributes attributes{};
    if (!x_.getWindowAttributes(display_, window, &attributes)) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
  }

  unsigned long Root() override { return DefaultRootWindow(display_); }

  void Focus(unsigned long window) override {
    x_.setInputFocus(display_, window, RevertToParent, CurrentTime);
    x_.sync(display_, False);
  }

  void RequestClose(unsigned long window) override {
    XEvent event{};
    // A close request is only a message: the window's own program receives it and decides whether
    // to close.
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = x_.internAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(x_.internAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    x_.sendEvent(display_, window, False, NoEventMask, &event);
    x_.sync(display_, False);
  }

 private:
  void* library_;
  Api x_;
  Display* display_;
};

}  // namespace

std::unique_ptr<Probe> Probe::Connect(std::string& error) {
  void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    error = "libX11.so.6 cannot be loaded";
    return nullptr;
  }
  Api api{};
  bool loaded = Load(library, "XOpenDisplay", api.openDisplay) &&
                Load(library, "XCloseDisplay", api.closeDisplay) &&
                Load(library, "XGetImage", api.getImage) &&
                Load(library, "XTranslateCoordinates", api.translateCoordinates) &&
                Load(library, "XGetWindowAttributes", api.getWindowAttributes) &&
                Load(library, "XSetErrorHandler", api.setErrorHandler) &&
                Load(library, "XSetInputFocus", api.setInputFocus) &&
                Load(library, "XInternAtom", api.internAtom) &&
                Load(library, "XSendEvent", api.sendEvent) && Load(library, "XSync", api.sync) &&
                Load(library, "XQueryColor", api.queryColor);
  if (!loaded) {
    error = "libX11 lacks a function the probe needs";
    dlclose(library);
    return nullptr;
  }
  Display* display = api.openDisplay(nullptr);
  if (!display) {
    error = "the X display cannot be opened";
    dlclose(library);
    return nullptr;
  }
  api.setErrorHandler(IgnoreErrors);
  return std::make_unique<XlibProbe>(library, api, display);
}

}  // namespace x11_probe
