// Waits until a window shows a colour in a rectangle and prints the moment (nanoseconds since the
// epoch, as "date +%s%N" gives) of the first capture that showed it. scripts/bench-app times the
// program's first frame and its "Connected" with it: reading the window straight from the X server
// every 2 ms is precise where a capture through xwd and netpbm takes a tenth of a second or more.
// Usage: lumatrel-bench-app WINDOW X Y WIDTH HEIGHT COLOUR TOLERANCE TIMEOUT_MS
//   COLOUR is RRGGBB, or "nonblack" for any pixel that is not black.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

long long nowNs()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// A window that is not mapped yet (or gone) fails the capture; the next attempt tries again.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

int channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1UL) == 0) {
        ++shift;
    }
    unsigned long const value = (pixel & mask) >> shift;
    unsigned long const maximum = mask >> shift;
    return static_cast<int>(value * 255 / maximum);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 9) {
        std::fprintf(stderr, "usage: %s WINDOW X Y WIDTH HEIGHT COLOUR TOLERANCE TIMEOUT_MS\n", argv[0]);
        return 2;
    }
    auto const window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    int const x = std::atoi(argv[2]);
    int const y = std::atoi(argv[3]);
    auto const width = static_cast<unsigned>(std::atoi(argv[4]));
    auto const height = static_cast<unsigned>(std::atoi(argv[5]));
    bool const anyButBlack = std::strcmp(argv[6], "nonblack") == 0;
    unsigned long const wanted = anyButBlack ? 0 : std::strtoul(argv[6], nullptr, 16);
    int const wantedRed = static_cast<int>((wanted >> 16) & 0xff);
    int const wantedGreen = static_cast<int>((wanted >> 8) & 0xff);
    int const wantedBlue = static_cast<int>(wanted & 0xff);
    int const tolerance = std::atoi(argv[7]);
    long long const deadline = nowNs() + std::atoll(argv[8]) * 1000000LL;

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    timespec const pause { 0, 2000000 };
    while (nowNs() < deadline) {
        long long const captured = nowNs();
        XImage* image = XGetImage(display, window, x, y, width, height, AllPlanes, ZPixmap);
        if (image) {
            bool found = false;
            for (unsigned row = 0; row < height && !found; ++row) {
                for (unsigned column = 0; column < width && !found; ++column) {
                    unsigned long const pixel = XGetPixel(image, static_cast<int>(column), static_cast<int>(row));
                    int const red = channel(pixel, image->red_mask);
                    int const green = channel(pixel, image->green_mask);
                    int const blue = channel(pixel, image->blue_mask);
                    found = anyButBlack ? (red | green | blue) != 0
                                        : std::abs(red - wantedRed) <= tolerance
                            && std::abs(green - wantedGreen) <= tolerance && std::abs(blue - wantedBlue) <= tolerance;
                }
            }
            XDestroyImage(image);
            if (found) {
                std::printf("%lld\n", captured);
                XCloseDisplay(display);
                return 0;
            }
        }
        nanosleep(&pause, nullptr);
    }
    XCloseDisplay(display);
    return 1;
}
