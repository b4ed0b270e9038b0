/*
 * A fake window system that runs window procedures synchronously and keeps every window, device
 * context, render context and cursor it makes in vectors of unique_ptr, so each handle it returns
 * stays valid for the rest of the process, even after Reset marks windows dead. Every entry point
 * except the peek first appends a Call, then consults Failing, then acts. PlatformCreateWindow
 * sends MessageCreate, PlatformUpdateWindow sends MessagePaint, and PlatformDestroyWindow sends
 * MessageDestroy, each inside the call. PlatformPeekMessage serves the queue first-in first-out
 * and, when the queue is empty, reports a paint for a live window, so a message loop sees nothing
 * only once every window is dead.
 */
#include "tests/support/fake_window.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>

// The procedure is copied from the registered class at creation. Alive is cleared by destroy or
// Reset. Visible starts from the style bit and is set by PlatformShowWindow.
struct PlatformWindow {
    WindowProcedure procedure;
    bool alive;
    bool visible;
};
struct PlatformDeviceContext {
    WindowHandle window;
};
struct PlatformRenderContext {
    int id;
};
struct PlatformCursor {
    int id;
};

namespace fake_window {

std::vector<Call> Calls;
std::set<std::string> Failing;
int16_t KeyState[256];
std::vector<int> KeyQueries;
std::function<void(int)> OnPeek;
// Reset restores this same limit, so a test that raises it must raise it again after each Reset.
int PeekLimit = 100000;
MessageResult DefResult = 0;

namespace {
// Registered classes are keyed by name, so registering a name again replaces the earlier class.
std::map<std::string, PlatformWindowClass> Classes;
// Entries are never erased, not even by Reset, so LastWindow can return a dead window that was
// made before the last Reset.
std::vector<std::unique_ptr<PlatformWindow>> Windows;
std::vector<std::unique_ptr<PlatformDeviceContext>> DeviceContexts;
std::vector<std::unique_ptr<PlatformRenderContext>> RenderContexts;
std::vector<std::unique_ptr<PlatformCursor>> Cursors;
std::deque<PlatformMessageRecord> Queue_;
// Peeks since Reset; the first peek passes 1 to OnPeek.
int Peeks = 0;
WindowHandle Focus = nullptr;

intptr_t AsInt(const void* p) {
    return reinterpret_cast<intptr_t>(p);
}

void Record(const char* name, std::vector<intptr_t> args, std::string text = "") {
    Calls.push_back(Call{name, std::move(args), std::move(text)});
}

bool Fails(const char* name) {
    return Failing.count(name) != 0;
}

// The linear search means a pointer the fake never handed out counts as dead instead of being
// dereferenced.
bool Alive(WindowHandle window) {
    if (window == nullptr) return false;
    for (const auto& w : Windows)
        if (w.get() == window) return w->alive;
    return false;
}
}  // namespace

void Reset() {
    Calls.clear();
    Failing.clear();
    for (int16_t& k : KeyState) k = 0;
    KeyQueries.clear();
    OnPeek = nullptr;
    PeekLimit = 100000;
    DefResult = 0;
    Classes.clear();
    for (auto& w : Windows) w->alive = false;  // handles stay valid, windows are gone
    Queue_.clear();
    Peeks = 0;
    Focus = nullptr;
}

void Queue(WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    Queue_.push_back(PlatformMessageRecord{window, message, wparam, lparam});
}

WindowHandle LastWindow() {
    return Windows.empty() ? nullptr : Windows.back().get();
}

std::vector<Call> CallsNamed(const std::string& name) {
    std::vector<Call> out;
    for (const Call& c : Calls)
        if (c.name == name) out.push_back(c);
    return out;
}

std::vector<std::string> CallNames() {
    std::vector<std::string> out;
    for (const Call& c : Calls) out.push_back(c.name);
    return out;
}

}  // namespace fake_window

using namespace fake_window;

uint16_t PlatformRegisterClass(const PlatformWindowClass* window_class) {
    Record("PlatformRegisterClass",
           {intptr_t(window_class->style), AsInt(reinterpret_cast<void*>(window_class->procedure)),
            AsInt(window_class->cursor)},
           window_class->class_name ? window_class->class_name : "");
    if (Fails("PlatformRegisterClass")) return 0;
    // The class is stored by value, and 1 serves as the nonzero success result.
    Classes[window_class->class_name] = *window_class;
    return 1;
}

WindowHandle PlatformCreateWindow(uint32_t ex_style, const char* class_name, const char* title,
                                  uint32_t style, int x, int y, int width, int height,
                                  WindowHandle parent, void* menu, InstanceHandle instance,
                                  void* create_param) {
    Record("PlatformCreateWindow",
           {intptr_t(ex_style), intptr_t(style), x, y, width, height, AsInt(parent), AsInt(menu),
            AsInt(instance), AsInt(create_param)},
           std::string(class_name ? class_name : "") + "|" + (title ? title : ""));
    if (Fails("PlatformCreateWindow")) return nullptr;
    auto found = Classes.find(class_name ? class_name : "");
    // An unregistered class name yields null and makes no window, although the call is still
    // recorded.
    if (found == Classes.end()) return nullptr;
    Windows.push_back(std::make_unique<PlatformWindow>(
        PlatformWindow{found->second.procedure, true, (style & WindowStyleVisible) != 0}));
    WindowHandle window = Windows.back().get();
    // The procedure sees MessageCreate before the handle is returned. If it destroys the window,
    // creation returns null, yet the window stays in Windows and is still what LastWindow returns.
    window->procedure(window, MessageCreate, 0, 0);
    return window->alive ? window : nullptr;
}

int PlatformShowWindow(WindowHandle window, int show_command) {
    Record("PlatformShowWindow", {AsInt(window), show_command});
    if (!Alive(window)) return 0;
    // Returns the earlier visibility (0 on the first show, 1 after). This call ignores Failing.
    bool was = window->visible;
    window->visible = true;
    return was;
}

int PlatformUpdateWindow(WindowHandle window) {
    Record("PlatformUpdateWindow", {AsInt(window)});
    if (!Alive(window) || Fails("PlatformUpdateWindow")) return 0;
    // The paint is delivered straight to the procedure, not through the queue.
    window->procedure(window, MessagePaint, 0, 0);
    return 1;
}

WindowHandle PlatformSetFocus(WindowHandle window) {
    Record("PlatformSetFocus", {AsInt(window)});
    WindowHandle previous = Focus;
    // Focus is left alone for a dead or null window, but the previous focus is still returned.
    if (Alive(window)) Focus = window;
    return previous;
}

int PlatformDestroyWindow(WindowHandle window) {
    Record("PlatformDestroyWindow", {AsInt(window)});
    if (!Alive(window) || Fails("PlatformDestroyWindow")) return 0;
    // The procedure gets MessageDestroy while the window still counts as alive. A second destroy
    // returns 0 and sends no second MessageDestroy.
    window->procedure(window, MessageDestroy, 0, 0);
    window->alive = false;
    if (Focus == window) Focus = nullptr;
    return 1;
}

int PlatformIsWindow(WindowHandle window) {
    Record("PlatformIsWindow", {AsInt(window)});
    return Alive(window);
}

MessageResult PlatformDefWindowProc(WindowHandle window, uint32_t message, uintptr_t wparam,
                                    intptr_t lparam) {
    Record("PlatformDefWindowProc", {AsInt(window), intptr_t(message), intptr_t(wparam), lparam});
    // Closing destroys the window, as default handling does; DefResult is returned whatever the
    // message.
    if (message == MessageClose) PlatformDestroyWindow(window);
    return DefResult;
}

void PlatformPostQuitMessage(int exit_code) {
    Record("PlatformPostQuitMessage", {exit_code});
    // The quit message has no window, so dispatching it calls no procedure and returns 0.
    Queue(nullptr, MessageQuit, uintptr_t(exit_code), 0);
}

// Peeks are not recorded in Calls. The counter rises before the check, so with the default limit
// the 100001st peek aborts.
int PlatformPeekMessage(PlatformMessageRecord* message) {
    ++Peeks;
    if (Peeks > PeekLimit) {
        std::fprintf(stderr, "fake window system: more than %d peeks, the loop never ends\n",
                     PeekLimit);
        std::abort();
    }
    // The callback runs before the queue is read, so anything it queues is returned by this same
    // peek.
    if (OnPeek) OnPeek(Peeks);
    if (!Queue_.empty()) {
        *message = Queue_.front();
        Queue_.pop_front();
        return 1;
    }
    // The synthesized paint goes to the first live window in creation order and is never consumed,
    // so it repeats on every empty peek. The result is 0 only when the queue is empty and no
    // window is alive.
    for (const auto& w : Windows) {
        if (w->alive) {
            *message = PlatformMessageRecord{w.get(), MessagePaint, 0, 0};
            return 1;
        }
    }
    return 0;
}

int PlatformTranslateMessage(const PlatformMessageRecord* message) {
    Record("PlatformTranslateMessage", {intptr_t(message->message)});
    return 0;
}

MessageResult PlatformDispatchMessage(const PlatformMessageRecord* message) {
    Record("PlatformDispatchMessage", {AsInt(message->window), intptr_t(message->message),
                                       intptr_t(message->wparam), message->lparam});
    // A dead or null target calls no procedure and returns 0.
    if (!Alive(message->window)) return 0;
    return message->window->procedure(message->window, message->message, message->wparam,
                                      message->lparam);
}

DeviceContextHandle PlatformGetDC(WindowHandle window) {
    Record("PlatformGetDC", {AsInt(window)});
    if (!Alive(window) || Fails("PlatformGetDC")) return nullptr;
    // Each window has one device context, so repeated calls return the same handle; contexts are
    // never released.
    for (const auto& dc : DeviceContexts)
        if (dc->window == window) return dc.get();
    DeviceContexts.push_back(
        std::make_unique<PlatformDeviceContext>(PlatformDeviceContext{window}));
    return DeviceContexts.back().get();
}

int PlatformChoosePixelFormat(DeviceContextHandle dc, const PixelFormatDescriptor* request) {
    Record("PlatformChoosePixelFormat",
           {AsInt(dc), request->size, request->version, intptr_t(request->flags),
            request->pixel_type, request->color_bits, request->alpha_bits, request->accum_bits,
            request->depth_bits, request->stencil_bits, request->aux_buffers, request->layer_type});
    if (Fails("PlatformChoosePixelFormat")) return 0;
    // Success always returns the same format number, which PlatformSetPixelFormat only records.
    return 7;
}

int PlatformSetPixelFormat(DeviceContextHandle dc, int format,
                           const PixelFormatDescriptor* request) {
    Record("PlatformSetPixelFormat", {AsInt(dc), format, AsInt(request)});
    return Fails("PlatformSetPixelFormat") ? 0 : 1;
}

RenderContextHandle PlatformCreateContext(DeviceContextHandle dc) {
    Record("PlatformCreateContext", {AsInt(dc)});
    if (Fails("PlatformCreateContext")) return nullptr;
    // The id is the creation index. Deleting a context later does not remove it.
    RenderContexts.push_back(
        std::make_unique<PlatformRenderContext>(PlatformRenderContext{int(RenderContexts.size())}));
    return RenderContexts.back().get();
}

int PlatformMakeCurrent(DeviceContextHandle dc, RenderContextHandle context) {
    Record("PlatformMakeCurrent", {AsInt(dc), AsInt(context)});
    return Fails("PlatformMakeCurrent") ? 0 : 1;
}

int PlatformDeleteContext(RenderContextHandle context) {
    Record("PlatformDeleteContext", {AsInt(context)});
    return Fails("PlatformDeleteContext") ? 0 : 1;
}

int PlatformSwapBuffers(DeviceContextHandle dc) {
    Record("PlatformSwapBuffers", {AsInt(dc)});
    return Fails("PlatformSwapBuffers") ? 0 : 1;
}

int PlatformMessageBox(WindowHandle owner, const char* text, const char* caption, uint32_t style) {
    Record("PlatformMessageBox", {AsInt(owner), intptr_t(style)},
           std::string(text ? text : "") + "|" + (caption ? caption : ""));
    // The message box never fails and ignores Failing.
    return 1;
}

CursorHandle PlatformLoadCursorFromFile(const char* file_name) {
    Record("PlatformLoadCursorFromFile", {}, file_name ? file_name : "");
    if (Fails("PlatformLoadCursorFromFile")) return nullptr;
    Cursors.push_back(std::make_unique<PlatformCursor>(PlatformCursor{int(Cursors.size())}));
    return Cursors.back().get();
}

int PlatformRestoreDisplaySettings() {
    Record("PlatformRestoreDisplaySettings", {});
    return 0;
}

int16_t PlatformGetAsyncKeyState(int virtual_key) {
    KeyQueries.push_back(virtual_key);
    // Out-of-range codes are still appended to KeyQueries but read as 0.
    if (virtual_key < 0 || virtual_key > 255) return 0;
    return KeyState[virtual_key];
}
