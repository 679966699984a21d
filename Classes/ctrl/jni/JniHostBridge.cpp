/*
 * Carries calls both ways between the game and Java. Outgoing calls get an env for the current
 * thread, look the static method up by name and signature, convert text to Java strings, make the
 * call and clear whatever it threw, so a failing host costs one lost call. Incoming calls arrive
 * in the exported C functions, which turn JNI types into plain C++ ones and pass them to KeluSDK.
 * The class reference is global because it outlives the call that found it and is used from
 * whichever thread calls.
 */
#include "ctrl/jni/JniHostBridge.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "ctrl/KeluSDK.h"
#include "engine/base/Log.h"

namespace TAVO_GAME_LIB {

namespace {

// Walks the path once and keeps the position after the last slash or backslash, so "a/b\c.cpp"
// gives "c.cpp". The result points into the argument, which must therefore outlive it; a string
// literal such as __FILE__ does.
constexpr const char* sourceName(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '/' || *p == '\\') name = p + 1;
    }
    return name;
}

constexpr const char* kSource = sourceName(__FILE__);

// The JDK declares AttachCurrentThread's out-parameter as void**, Android as
// JNIEnv**; this converts to whichever the header asks for.
struct EnvOut {
    JNIEnv** env;
    operator void**() const { return reinterpret_cast<void**>(env); }
    operator JNIEnv**() const { return env; }
};

// UTF-8 to UTF-16 by hand: NewStringUTF wants modified UTF-8 and aborts on
// some VMs when given anything else. Bad bytes become U+FFFD.
std::u16string toUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        // These defaults stand for a byte that cannot start a sequence: a stray continuation byte,
        // 0xC0, 0xC1, or 0xF5 and above. It yields one U+FFFD and one byte is consumed, so the
        // loop always advances.
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c < 0xE0) {
            len = 2;
        } else if (c >= 0xE0 && c < 0xF0) {
            len = 3;
        } else if (c >= 0xF0 && c < 0xF5) {
            len = 4;
        }
        if (len > 1) {
            // The length test comes first so that the loop below never reads past the end when the
            // text stops in mid-sequence.
            bool ok = i + len <= n;
            // The mask strips the length marker from the lead byte: 0x1F, 0x0F or 0x07 for two,
            // three or four bytes. For E2 82 AC it leaves 2, then (2 << 6) | 2 = 0x82, then (0x82
            // << 6) | 0x2C = 0x20AC.
            uint32_t v = c & (0xFF >> (len + 1));
            for (size_t k = 1; ok && k < len; ++k) {
                ok = (s[i + k] & 0xC0) == 0x80;
                v = (v << 6) | (s[i + k] & 0x3F);
            }
            // The smallest value that needs this many bytes. It rejects overlong forms: E0 80 80
            // decodes to 0, below 0x800, and becomes U+FFFD instead of a zero character.
            const uint32_t minimum = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
            ok = ok && v >= minimum && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF);
            if (ok) {
                cp = v;
            } else {
                // Only the lead byte is given up, and the bytes after it are examined afresh. E2
                // 41 therefore becomes U+FFFD followed by "A", and the valid letter is not
                // swallowed.
                len = 1;
            }
        }
        // UTF-16 stores these as a surrogate pair. U+1F600 less 0x10000 is 0xF600; its upper bits
        // 0x3D give D83D and its lower ten bits 0x200 give DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

// Expects a code point up to 0x10FFFF that is no surrogate; toUtf8 replaces lone surrogates before
// calling. Each continuation byte takes six bits, so U+00E9 becomes 0xC0 | 3 = C3 and 0x80 | 0x29
// = A9.
void appendUtf8(std::string& out, const uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Java string to plain UTF-8 (GetStringUTFChars would give modified UTF-8);
// a null string is empty and a lone surrogate becomes U+FFFD.
std::string toUtf8(JNIEnv* env, jstring text) {
    std::string out;
    if (!text) return out;
    // The length counts UTF-16 units, not characters. It must bound the loop because
    // GetStringChars does not promise a terminating zero.
    const jsize n = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) {
        env->ExceptionClear();
        return out;
    }
    for (jsize i = 0; i < n; ++i) {
        uint32_t cp = chars[i];
        // The i + 1 < n test must precede the look at the next unit. D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600, and the extra ++i keeps the second half from being read
        // again as a lone surrogate.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        appendUtf8(out, cp);
    }
    // Pairs with GetStringChars; without it the VM would keep the copy or the pinned array.
    env->ReleaseStringChars(text, chars);
    return out;
}

// Java strings made for one call, freed when it returns: the game thread never
// goes back to Java, so its local references would otherwise pile up.
class LocalStrings {
public:
    explicit LocalStrings(JNIEnv* env) : _env(env) {}
    ~LocalStrings() {
        for (jstring s : _refs) _env->DeleteLocalRef(s);
    }
    // A copy would hold the same references and delete them a second time.
    LocalStrings(const LocalStrings&) = delete;
    LocalStrings& operator=(const LocalStrings&) = delete;

    // Null when the VM is out of memory (its exception is cleared).
    jstring make(const std::string& text) {
        const std::u16string utf16 = toUtf16(text);
        // NewString takes an explicit length, so zero characters inside the text survive.
        jstring s = _env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
        if (!s) {
            _env->ExceptionClear();
            return nullptr;
        }
        _refs.push_back(s);
        return s;
    }

private:
    JNIEnv* _env;
    std::vector<jstring> _refs;
};

// A host method that throws must not leave the exception pending for the next
// JNI call; it is printed to the VM's error stream and cleared.
bool clearJavaException(JNIEnv* env, const char* method) {
    // Returns whether something was thrown, so that a caller expecting a result knows to discard
    // it.
    if (!env->ExceptionCheck()) return false;
    engine::log("HOST: %s threw a Java exception", method);
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

}  // namespace

std::string javaClassName(const char* simpleName) { return std::string(kJavaPackage) + "/" + simpleName; }

std::unique_ptr<JniHostBridge> JniHostBridge::create(JNIEnv* env, const std::string& className) {
    if (!env) return nullptr;
    JavaVM* vm = nullptr;
    if (env->GetJavaVM(&vm) != JNI_OK || !vm) {
        engine::log("HOST: no Java VM behind the given JNI env");
        return nullptr;
    }
    jclass local = env->FindClass(className.c_str());
    if (!local) {
        env->ExceptionClear();
        engine::log("HOST: [%s] Java class not found", className.c_str());
        return nullptr;
    }
    // The local reference is valid only on this thread and within the current native call, while
    // the bridge is used later and perhaps elsewhere. From here on the bridge owns the global one
    // and its destructor releases it.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (!global) {
        env->ExceptionClear();
        engine::log("HOST: [%s] no global reference to the Java class", className.c_str());
        return nullptr;
    }
    // The constructor is private, which std::make_unique could not reach, hence the plain new.
    return std::unique_ptr<JniHostBridge>(new JniHostBridge(vm, global));
}

JniHostBridge::~JniHostBridge() {
    // WARNING: the VM must still exist here; hosts drop the bridge before
    // destroying their VM.
    if (JNIEnv* e = env()) e->DeleteGlobalRef(_class);
}

JNIEnv* JniHostBridge::env() const {
    JNIEnv* e = nullptr;
    // An env belongs to one thread, so it is asked for on each call and not stored in the object.
    const jint got = _vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
    if (got == JNI_OK) return e;
    // The game thread stays attached for the rest of the process; detaching
    // after every call would cost a thread object each time.
    if (got == JNI_EDETACHED && _vm->AttachCurrentThread(EnvOut{&e}, nullptr) == JNI_OK) return e;
    engine::logOnce("HOST: cannot attach the game thread to the Java VM");
    return nullptr;
}

jmethodID JniHostBridge::methodInfo(JNIEnv* e, const char* name, const char* signature, const int line) const {
    jmethodID method = e->GetStaticMethodID(_class, name, signature);
    if (!method) {
        // NoSuchMethodError is pending; no JNI call is allowed until it is gone.
        e->ExceptionClear();
        engine::logOnce("%s %d: error to get methodInfo", kSource, line);
    }
    return method;
}

// Shared path for void host methods taking no, one or two strings. The signature must name as many
// String parameters as there are non-null pointers, because the VM reads the arguments by the
// signature and not by a count.
void JniHostBridge::callVoid(const char* name, const char* signature, const int line, const std::string* a,
                             const std::string* b) const {
    JNIEnv* e = env();
    if (!e) return;
    jmethodID method = methodInfo(e, name, signature, line);
    if (!method) return;
    LocalStrings strings(e);
    jvalue args[2]{};
    int count = 0;
    // Non-null texts are packed from slot 0. An empty string is still passed as an argument; only
    // a null pointer means there is none.
    for (const std::string* text : {a, b}) {
        if (!text) continue;
        args[count].l = strings.make(*text);
        // The call is dropped rather than made with a null argument; strings already made are
        // freed as the helper goes out of scope.
        if (!args[count].l) return;
        ++count;
    }
    e->CallStaticVoidMethodA(_class, method, args);
    clearJavaException(e, name);
}

void JniHostBridge::showFullAd(const std::string& tag) {
    // __LINE__ is expanded here and not inside callVoid, so a failed lookup logs the line of the
    // wrapper whose name or signature is wrong.
    callVoid("showFullAd", "(Ljava/lang/String;)V", __LINE__, &tag);
}

void JniHostBridge::showBanner(const int position) {
    // callVoid passes only strings, so the int argument needs the same steps spelled out: env,
    // lookup, call, exception check.
    JNIEnv* e = env();
    if (!e) return;
    jmethodID method = methodInfo(e, "showBanner", "(I)V", __LINE__);
    if (!method) return;
    e->CallStaticVoidMethod(_class, method, static_cast<jint>(position));
    clearJavaException(e, "showBanner");
}

void JniHostBridge::closeBanner() { callVoid("closeBanner", "()V", __LINE__); }

void JniHostBridge::UM_onEvent(const std::string& event, const std::string& label) {
    callVoid("UM_onEvent", "(Ljava/lang/String;Ljava/lang/String;)V", __LINE__, &event, &label);
}

void JniHostBridge::UM_startLevel(const std::string& level) {
    callVoid("UM_startLevel", "(Ljava/lang/String;)V", __LINE__, &level);
}

void JniHostBridge::UM_finishLevel(const std::string& level) {
    callVoid("UM_finishLevel", "(Ljava/lang/String;)V", __LINE__, &level);
}

void JniHostBridge::UM_failLevel(const std::string& level) {
    callVoid("UM_failLevel", "(Ljava/lang/String;)V", __LINE__, &level);
}

bool JniHostBridge::isNetworkConnected() {
    JNIEnv* e = env();
    if (!e) return false;
    jmethodID method = methodInfo(e, "isNetworkConnected", "()Z", __LINE__);
    if (!method) return false;
    const jboolean connected = e->CallStaticBooleanMethod(_class, method);
    // The returned value means nothing once the method has thrown, so the exception is checked
    // before the value is used.
    if (clearJavaException(e, "isNetworkConnected")) return false;
    return connected == JNI_TRUE;
}

void JniHostBridge::onQuit() { callVoid("onQuit", "()V", __LINE__); }

void JniHostBridge::rate() { callVoid("rate", "()V", __LINE__); }

}  // namespace TAVO_GAME_LIB

// The native methods the host calls. Exported under their JNI names for hosts
// that resolve natives by symbol; registerNatives binds the same functions.
extern "C" {

// Java supplies the env and the class, since the method is a static native. Like the natives
// below, it runs on whatever thread Java called from.
JNIEXPORT void JNICALL BUBBLES_JNI_NATIVE(HostBridgeClass, awc)(JNIEnv*, jclass, jint type) {
    TAVO_GAME_LIB::KeluSDK::awc(type);
}

JNIEXPORT void JNICALL BUBBLES_JNI_NATIVE(HostBridgeClass, awd)(JNIEnv*, jclass, jint type) {
    TAVO_GAME_LIB::KeluSDK::awd(type);
}

// Only the value JNI_TRUE counts as rewarded.
JNIEXPORT void JNICALL BUBBLES_JNI_NATIVE(HostBridgeClass, rr)(JNIEnv*, jclass, jboolean rewarded, jint type) {
    TAVO_GAME_LIB::KeluSDK::rr(rewarded == JNI_TRUE, type);
}

JNIEXPORT void JNICALL BUBBLES_JNI_NATIVE(HostBridgeClass, sns)(JNIEnv*, jclass, jint result) {
    TAVO_GAME_LIB::KeluSDK::sns(result);
}

JNIEXPORT void JNICALL BUBBLES_JNI_NATIVE(HostBridgeClass, lb)(JNIEnv*, jclass, jint result) {
    TAVO_GAME_LIB::KeluSDK::lb(result);
}

// The text is copied into a C++ string first, because the jstring is a local reference that ends
// with this call.
JNIEXPORT void JNICALL BUBBLES_JNI_NATIVE(HostBridgeClass, sr)(JNIEnv* env, jclass, jstring reply) {
    TAVO_GAME_LIB::KeluSDK::sr(TAVO_GAME_LIB::toUtf8(env, reply));
}

JNIEXPORT void JNICALL BUBBLES_JNI_NATIVE(HostBridgeClass, url)(JNIEnv* env, jclass, jstring url) {
    TAVO_GAME_LIB::KeluSDK::url(TAVO_GAME_LIB::toUtf8(env, url));
}

JNIEXPORT void JNICALL BUBBLES_JNI_NATIVE(MainActivityClass, onFullAdClickedCallback)(JNIEnv*, jclass) {
    TAVO_GAME_LIB::KeluSDK::onFullAdClickedCallback();
}

JNIEXPORT void JNICALL BUBBLES_JNI_NATIVE(MainActivityClass, onCrossAdClickedCallback)(JNIEnv*, jclass) {
    TAVO_GAME_LIB::KeluSDK::onCrossAdClickedCallback();
}

JNIEXPORT void JNICALL BUBBLES_JNI_NATIVE(MainActivityClass, onBannerAdClickedCallback)(JNIEnv*, jclass) {
    TAVO_GAME_LIB::KeluSDK::onBannerAdClickedCallback();
}

}  // extern "C"

namespace TAVO_GAME_LIB {

namespace {

JNINativeMethod nativeMethod(const char* name, const char* signature, void* function) {
    // Older jni.h headers declare the texts as char*; the VM does not write them.
    return JNINativeMethod{const_cast<char*>(name), const_cast<char*>(signature), function};
}

bool registerOn(JNIEnv* env, const std::string& className, const std::vector<JNINativeMethod>& methods) {
    jclass cls = env->FindClass(className.c_str());
    if (!cls) {
        env->ExceptionClear();
        engine::log("HOST: [%s] Java class not found for its native methods", className.c_str());
        return false;
    }
    const jint rc = env->RegisterNatives(cls, methods.data(), static_cast<jint>(methods.size()));
    // DeleteLocalRef is among the few JNI calls allowed while an exception is pending, so it can
    // run before rc is examined.
    env->DeleteLocalRef(cls);
    if (rc != JNI_OK) {
        env->ExceptionClear();
        engine::log("HOST: [%s] native methods do not match the Java declarations", className.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool JniHostBridge::registerNatives(JNIEnv* env, const std::string& hostBridgeClass,
                                    const std::string& mainActivityClass) {
    if (!env) return false;
    // Each signature must agree with both the Java declaration and the C++ parameters after env
    // and class: "(ZI)V" goes with jboolean and jint. The cast to void* hides a mismatch from the
    // compiler.
    const std::vector<JNINativeMethod> bridge = {
        nativeMethod("awc", "(I)V", reinterpret_cast<void*>(&BUBBLES_JNI_NATIVE(HostBridgeClass, awc))),
        nativeMethod("awd", "(I)V", reinterpret_cast<void*>(&BUBBLES_JNI_NATIVE(HostBridgeClass, awd))),
        nativeMethod("rr", "(ZI)V", reinterpret_cast<void*>(&BUBBLES_JNI_NATIVE(HostBridgeClass, rr))),
        nativeMethod("sns", "(I)V", reinterpret_cast<void*>(&BUBBLES_JNI_NATIVE(HostBridgeClass, sns))),
        nativeMethod("lb", "(I)V", reinterpret_cast<void*>(&BUBBLES_JNI_NATIVE(HostBridgeClass, lb))),
        nativeMethod("sr", "(Ljava/lang/String;)V", reinterpret_cast<void*>(&BUBBLES_JNI_NATIVE(HostBridgeClass, sr))),
        nativeMethod("url", "(Ljava/lang/String;)V",
                     reinterpret_cast<void*>(&BUBBLES_JNI_NATIVE(HostBridgeClass, url))),
    };
    const std::vector<JNINativeMethod> activity = {
        nativeMethod("onFullAdClickedCallback", "()V",
                     reinterpret_cast<void*>(&BUBBLES_JNI_NATIVE(MainActivityClass, onFullAdClickedCallback))),
        nativeMethod("onCrossAdClickedCallback", "()V",
                     reinterpret_cast<void*>(&BUBBLES_JNI_NATIVE(MainActivityClass, onCrossAdClickedCallback))),
        nativeMethod("onBannerAdClickedCallback", "()V",
                     reinterpret_cast<void*>(&BUBBLES_JNI_NATIVE(MainActivityClass, onBannerAdClickedCallback))),
    };
    // Both classes are tried before the results are combined; joining the calls directly with &&
    // would skip the activity whenever the bridge class failed.
    const bool bridgeOk = registerOn(env, hostBridgeClass, bridge);
    const bool activityOk = registerOn(env, mainActivityClass, activity);
    return bridgeOk && activityOk;
}

}  // namespace TAVO_GAME_LIB
