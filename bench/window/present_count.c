// Counts the frames a program shows, for scripts/perf --window: preloaded
// into the game and into the peer it is measured against, it wraps the SDL
// 1.2 and SDL 2 calls that push a frame to the screen and adds one to a
// counter in a shared file (PRESENT_COUNT_FILE) per displayed frame.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>
static volatile unsigned long* counter;
static __thread int depth;
__attribute__((constructor)) static void init(void) {
    const char* path = getenv("PRESENT_COUNT_FILE");
    if (!path) return;
    int fd = open(path, O_RDWR | O_CREAT, 0600);
    if (fd < 0) return;
    if (ftruncate(fd, 4096) == 0) {
        void* p = mmap(0, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (p != MAP_FAILED) counter = p;
    }
    close(fd);
}
static void* next(const char* name) {
    void* f = dlsym(RTLD_NEXT, name);
    const char* libs[] = {"libSDL-1.2.so.0", "libSDL2-2.0.so.0"};
    for (int i = 0; !f && i < 2; ++i) {
        void* h = dlopen(libs[i], RTLD_LAZY | RTLD_NOLOAD);
        if (h) f = dlsym(h, name);
    }
    return f;
}
#include <time.h>
// Calls less than 3 ms apart belong to one displayed frame (a program may
// push a frame in several pieces).
static void enter(void) {
    static double last = -1.0;
    if (depth++ != 0 || !counter) return;
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const double now = ts.tv_sec + ts.tv_nsec * 1e-9;
    if (last < 0.0 || now - last >= 0.003) __atomic_add_fetch(counter, 1, __ATOMIC_RELAXED);
    last = now;
}
static void leave(void) { --depth; }
typedef int (*IntP)(void*);
typedef void (*VoidP)(void*);
int SDL_Flip(void* s) { static IntP f; if (!f) f = (IntP)next("SDL_Flip"); enter(); int r = f(s); leave(); return r; }
void SDL_UpdateRects(void* s, int n, void* rc) { typedef void (*F)(void*, int, void*); static F f; if (!f) f = (F)next("SDL_UpdateRects"); enter(); f(s, n, rc); leave(); }
void SDL_UpdateRect(void* s, int x, int y, unsigned w, unsigned h) { typedef void (*F)(void*, int, int, unsigned, unsigned); static F f; if (!f) f = (F)next("SDL_UpdateRect"); enter(); f(s, x, y, w, h); leave(); }
void SDL_RenderPresent(void* r) { static VoidP f; if (!f) f = (VoidP)next("SDL_RenderPresent"); enter(); f(r); leave(); }
int SDL_UpdateWindowSurface(void* w) { static IntP f; if (!f) f = (IntP)next("SDL_UpdateWindowSurface"); enter(); int r = f(w); leave(); return r; }
int SDL_UpdateWindowSurfaceRects(void* w, const void* rc, int n) { typedef int (*F)(void*, const void*, int); static F f; if (!f) f = (F)next("SDL_UpdateWindowSurfaceRects"); enter(); int r = f(w, rc, n); leave(); return r; }
void SDL_GL_SwapWindow(void* w) { static VoidP f; if (!f) f = (VoidP)next("SDL_GL_SwapWindow"); enter(); f(w); leave(); }
