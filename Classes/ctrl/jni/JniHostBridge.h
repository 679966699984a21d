// The host bridge on the device: static methods of the host's Java bridge class
// called through JNI, and the native methods the host answers with.
#pragma once

#include <jni.h>

#include <memory>
#include <string>

#include "ctrl/HostBridge.h"

// The Java package of the host classes, in the two spellings JNI needs. The
// JVM test checks that the exported symbol names match kJavaPackage.
#define BUBBLES_JNI_NATIVE(cls, method) Java_org_bubbleshooter_host_##cls##_##method

namespace TAVO_GAME_LIB {

inline constexpr const char* kJavaPackage = "org/bubbleshooter/host";
inline constexpr const char* kHostBridgeClassName = "HostBridgeClass";
inline constexpr const char* kMainActivityClassName = "MainActivityClass";

// "org/bubbleshooter/host/<simpleName>", the form FindClass takes.
std::string javaClassName(const char* simpleName);

class JniHostBridge : public HostBridge {
public:
    // Looks the class up with env, so call it on a thread whose class loader
    // sees the app's classes (the library's load hook on Android). Null, with a
    // log line, when the class is missing. The bridge keeps a global reference.
    static std::unique_ptr<JniHostBridge> create(JNIEnv* env,
                                                 const std::string& className = javaClassName(kHostBridgeClassName));
    ~JniHostBridge() override;

    JniHostBridge(const JniHostBridge&) = delete;
    JniHostBridge& operator=(const JniHostBridge&) = delete;

    // Binds the game's native methods to the host's bridge class and its
    // activity class, for hosts that do not resolve them by exported name.
    // False, with a log line, when a class or one of its native declarations
    // is missing.
    static bool registerNatives(JNIEnv* env,
                                const std::string& hostBridgeClass = javaClassName(kHostBridgeClassName),
                                const std::string& mainActivityClass = javaClassName(kMainActivityClassName));

    void showFullAd(const std::string& tag) override;
    void showBanner(int position) override;
    void closeBanner() override;
    void UM_onEvent(const std::string& event, const std::string& label) override;
    void UM_startLevel(const std::string& level) override;
    void UM_finishLevel(const std::string& level) override;
    void UM_failLevel(const std::string& level) override;
    // False when the method cannot be resolved or throws.
    bool isNetworkConnected() override;
    void onQuit() override;
    void rate() override;

private:
    JniHostBridge(JavaVM* vm, jclass hostClass) : _vm(vm), _class(hostClass) {}

    // The calling thread's env, attaching the thread on first use; null
    // (logged once) when the VM refuses.
    JNIEnv* env() const;
    // Null, with the "error to get methodInfo" line naming the caller's source
    // line, when the method or its signature is missing.
    jmethodID methodInfo(JNIEnv* env, const char* name, const char* signature, int line) const;
    void callVoid(const char* name, const char* signature, int line, const std::string* a = nullptr,
                  const std::string* b = nullptr) const;

    JavaVM* _vm = nullptr;
    jclass _class = nullptr;
};

}  // namespace TAVO_GAME_LIB
