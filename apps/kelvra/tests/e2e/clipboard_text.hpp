/*
 * Holds text on the CLIPBOARD selection for other X clients. The constructor opens its own display
 * connection, creates a 1×1 window, takes the selection and, only if the server confirms the
 * ownership, starts a thread running serve. That thread drains the Xlib event queue, answers each
 * SelectionRequest, then blocks in poll on both the X connection and the read end of a pipe. The
 * destructor writes one byte into the pipe to end the thread and joins it before closing the pipe
 * and the connection.
 */
#pragma once

// Text on the X clipboard of the test's display, held as the program a user
// copied it from holds it: a window of its own owns the CLIPBOARD selection
// and answers each program that asks for it, from its own connection and on
// a thread of its own, until the test lets it go.

#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace kelvra::console::testing {

class ClipboardText {
public:
    // If the display or the pipe cannot be had, the object stays unowned and no thread starts;
    // owned() reports this.
    explicit ClipboardText(std::string text) : display_(XOpenDisplay(nullptr)), text_(std::move(text))
    {
        if (!display_ || ::pipe(stop_) != 0)
            return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
        targets_ = XInternAtom(display_, "TARGETS", False);
        utf8_ = XInternAtom(display_, "UTF8_STRING", False);
        plain_ = XInternAtom(display_, "text/plain;charset=utf-8", False);
        XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
        XSync(display_, False);
        // Another client may hold the selection; then owned_ stays false and nothing is served.
        if (XGetSelectionOwner(display_, clipboard_) != window_)
            return;
        owned_ = true;
        serving_ = std::thread([this] { serve(); });
    }
    ~ClipboardText()
    {
        // The thread is joined before XCloseDisplay so it no longer touches display_ when the
        // connection goes.
        if (serving_.joinable()) {
            const char stop = 0;
            [[maybe_unused]] const auto written = ::write(stop_[1], &stop, 1);
            serving_.join();
        }
        if (stop_[0] >= 0) {
            ::close(stop_[0]);
            ::close(stop_[1]);
        }
        if (display_)
            XCloseDisplay(display_);
    }
    ClipboardText(const ClipboardText&) = delete;
    ClipboardText& operator=(const ClipboardText&) = delete;

    bool owned() const { return owned_; }

private:
    void serve()
    {
        pollfd waits[] = { { ConnectionNumber(display_), POLLIN, 0 }, { stop_[0], POLLIN, 0 } };
        for (;;) {
            // Xlib may already have read events into its queue, and poll on the socket would not
            // report those again, so the queue is emptied first.
            while (XPending(display_)) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == SelectionRequest)
                    answer(event.xselectionrequest);
            }
            // Any byte on the stop pipe, or a failing poll, ends the thread.
            if (::poll(waits, 2, -1) < 0 || waits[1].revents)
                return;
        }
    }

    void answer(const XSelectionRequestEvent& request)
    {
        // Old clients name no property: the answer goes into the target's.
        const Atom property = request.property != None ? request.property : request.target;
        bool given = true;
        if (request.target == targets_) {
            const Atom offered[] = { targets_, utf8_, plain_, XA_STRING };
            // The list holds four atoms of format 32, the TARGETS answer itself included.
            XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                reinterpret_cast<const unsigned char*>(offered), 4);
        } else if (request.target == utf8_ || request.target == plain_ || request.target == XA_STRING) {
            // Each of the three text targets gets the same bytes, tagged with the type that was
            // asked for.
            XChangeProperty(display_, request.requestor, property, request.target, 8, PropModeReplace,
                reinterpret_cast<const unsigned char*>(text_.data()), static_cast<int>(text_.size()));
        } else {
            given = false;
        }
        XSelectionEvent reply {};
        reply.type = SelectionNotify;
        reply.display = request.display;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        // A None property tells the requestor its target was refused.
        reply.property = given ? property : None;
        reply.time = request.time;
        XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(display_);
    }

    Display* display_ = nullptr;
    std::string text_;
    Window window_ = 0;
    Atom clipboard_ = 0;
    Atom targets_ = 0;
    Atom utf8_ = 0;
    Atom plain_ = 0;
    // Stays -1 until pipe succeeds, so the destructor closes only a pipe that was opened.
    int stop_[2] = { -1, -1 };
    bool owned_ = false;
    std::thread serving_;
};

}
