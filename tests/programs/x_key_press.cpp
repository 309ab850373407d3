// Presses and releases one key for the window of another process, as a user at the keyboard
// would: the window gets the input focus and the XTest extension types the key, so the event
// comes through the server's own keyboard path (not a synthetic event a program may ignore).
//
//   x_key_press PID KEYSYM [SECONDS]
//
// Waits up to SECONDS (10 by default) for a viewable window whose _NET_WM_PID is PID (GLFW
// sets it on every window it makes). KEYSYM is an X keysym name: Escape, Return, space, ...
// Exit codes: 0 the key went to the window; 1 no such window in time; 2 usage; 3 no display,
// no XTest or an unknown key.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

int errorCount = 0;

int countError(Display*, XErrorEvent*)
{
    ++errorCount;
    return 0;
}

bool ownedBy(Display* display, Window window, Atom pidAtom, unsigned long pid)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type,
                                         &format, &items, &remaining, &data) == Success;
    bool owned = false;
    if (read && data && type == XA_CARDINAL && format == 32 && items == 1)
        owned = *reinterpret_cast<unsigned long*>(data) == pid;
    if (data)
        XFree(data);
    return owned;
}

bool viewable(Display* display, Window window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// Depth-first below parent; without a window manager the window is a child of the root.
Window findWindow(Display* display, Window parent, Atom pidAtom, unsigned long pid, int depth)
{
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        if (ownedBy(display, children[i], pidAtom, pid) && viewable(display, children[i]))
            found = children[i];
        else if (depth > 0)
            found = findWindow(display, children[i], pidAtom, pid, depth - 1);
    }
    if (children)
        XFree(children);
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: x_key_press PID KEYSYM [SECONDS]\n");
        return 2;
    }
    const unsigned long pid = std::strtoul(argv[1], nullptr, 10);
    const double seconds = argc == 4 ? std::atof(argv[3]) : 10.0;

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x_key_press: cannot open the display\n");
        return 3;
    }
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        std::fprintf(stderr, "x_key_press: the display has no XTest extension\n");
        return 3;
    }
    const KeySym keysym = XStringToKeysym(argv[2]);
    const KeyCode keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
    if (keycode == 0) {
        std::fprintf(stderr, "x_key_press: no key for %s\n", argv[2]);
        return 3;
    }
    XSetErrorHandler(countError);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        const Window window = findWindow(display, DefaultRootWindow(display), pidAtom, pid, 2);
        if (window) {
            // Nobody else can move the focus between the focus request and the key: a window
            // another program opens meanwhile takes the focus on this server (no window
            // manager decides).
            errorCount = 0;
            XGrabServer(display);
            XSetInputFocus(display, window, RevertToParent, CurrentTime);
            XSync(display, False);
            const bool focused = errorCount == 0;
            if (focused) {
                XTestFakeKeyEvent(display, keycode, True, CurrentTime);
                XTestFakeKeyEvent(display, keycode, False, CurrentTime);
            }
            XUngrabServer(display);
            XSync(display, False);
            if (focused && errorCount == 0) {
                XCloseDisplay(display);
                return 0;
            }
        }
        if (std::chrono::steady_clock::now() > deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::fprintf(stderr, "x_key_press: no viewable window of process %lu\n", pid);
    XCloseDisplay(display);
    return 1;
}
