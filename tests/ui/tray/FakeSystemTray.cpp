// A minimal system tray for tests under Xvfb: owns the _NET_SYSTEM_TRAY_S0 selection, announces
// itself to the root window, embeds every icon whose dock request arrives, and reports on standard
// output, one line each:
//   READY                       the selection is owned
//   DOCK <window>               a dock request (opcode SYSTEM_TRAY_REQUEST_DOCK) arrived
// It runs until it is terminated.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// Written only by the signal handler; the main loop reads it between polls.
volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

// Replaces Xlib's default handler, which would end the process on an error such as an icon window
// that has already gone.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    // Both signals end the loop, so the display is closed before the process exits.
    std::signal(SIGTERM, requestStop);
    std::signal(SIGINT, requestStop);
    XSetErrorHandler(ignoreErrors);
    // Line buffering makes each READY and DOCK line reach a pipe as soon as it is printed.
    setvbuf(stdout, nullptr, _IOLBF, 0);

    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    // The tray is 48 pixels high, the same height each docked icon is given.
    const Window tray = XCreateSimpleWindow(display, root, 0, 0, 200, 48, 0, 0, 0x202020);
    XSelectInput(display, tray, SubstructureNotifyMask | StructureNotifyMask);
    XMapWindow(display, tray);

    const Atom selection = XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False);
    const Atom opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
    const Atom manager = XInternAtom(display, "MANAGER", False);
    const Atom orientation = XInternAtom(display, "_NET_SYSTEM_TRAY_ORIENTATION", False);
    const Atom visual = XInternAtom(display, "_NET_SYSTEM_TRAY_VISUAL", False);
    const Atom xembed = XInternAtom(display, "_XEMBED", False);
    long horizontal = 0;
    // Orientation 0, horizontal, and the default visual are set before the selection is taken, so
    // a client reading them on the announcement finds them in place.
    XChangeProperty(
        display, tray, orientation, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&horizontal), 1);
    long visualId = static_cast<long>(XVisualIDFromVisual(DefaultVisual(display, screen)));
    XChangeProperty(
        display, tray, visual, XA_VISUALID, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&visualId), 1);

    // The request can fail without an error, so ownership is read back to confirm it.
    XSetSelectionOwner(display, selection, tray, CurrentTime);
    if (XGetSelectionOwner(display, selection) != tray) {
        std::fprintf(stderr, "cannot own the tray selection\n");
        return 2;
    }

    XEvent announce {};
    announce.xclient.type = ClientMessage;
    announce.xclient.window = root;
    announce.xclient.message_type = manager;
    announce.xclient.format = 32;
    announce.xclient.data.l[0] = CurrentTime;
    announce.xclient.data.l[1] = static_cast<long>(selection);
    announce.xclient.data.l[2] = static_cast<long>(tray);
    // The MANAGER message on the root window carries the selection atom and the owner window, and
    // tells waiting clients that a tray has appeared.
    XSendEvent(display, root, False, StructureNotifyMask, &announce);
    XFlush(display);
    std::printf("READY\n");

    int nextX = 0;
    while (!stopRequested) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            // Only dock requests count (data.l[1] == 0); data.l[2] holds the icon window, and
            // every other event is dropped.
            if (event.type == ClientMessage && event.xclient.message_type == opcode && event.xclient.data.l[1] == 0) {
                const Window icon = static_cast<Window>(event.xclient.data.l[2]);
                std::printf("DOCK 0x%lx\n", icon);
                // Icons are laid side by side 48 pixels apart: the first at x 0, the next at 48,
                // and so on.
                XReparentWindow(display, icon, tray, nextX, 0);
                XResizeWindow(display, icon, 48, 48);
                XMapWindow(display, icon);
                // The embedder's greeting (XEMBED_EMBEDDED_NOTIFY, version 0) tells the icon it is shown.
                XEvent embedded {};
                embedded.xclient.type = ClientMessage;
                embedded.xclient.window = icon;
                embedded.xclient.message_type = xembed;
                embedded.xclient.format = 32;
                embedded.xclient.data.l[0] = CurrentTime;
                embedded.xclient.data.l[1] = 0;
                // The tray window goes in data.l[3]; data.l[2] stays zero from the brace
                // initialisation.
                embedded.xclient.data.l[3] = static_cast<long>(tray);
                XSendEvent(display, icon, False, NoEventMask, &embedded);
                XFlush(display);
                nextX += 48;
            }
        }
        // The display is polled every 100 ms rather than blocking in XNextEvent, so a stop request
        // is seen within that time even when no events arrive.
        usleep(100 * 1000);
    }
    // Closing the display releases the tray window and the selection.
    XCloseDisplay(display);
    return 0;
}
