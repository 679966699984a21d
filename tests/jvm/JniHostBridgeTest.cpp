// The JNI host bridge against a real JVM running the Java side from host/jvm:
// every outbound call, every answer, the ad-tap rules and a broken host class.
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ctrl/ClickedCount.h"
#include "ctrl/KeluSDK.h"
#include "ctrl/SmsHelper.h"
#include "ctrl/jni/JniHostBridge.h"
#include "data/UserDataManager.h"
#include "engine/base/Log.h"

using namespace TAVO_GAME_LIB;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;

namespace {

// Both pointers are set by JvmEnvironment. A JNIEnv belongs to one thread, so the helpers below
// must run on the thread that created the VM.
JavaVM* g_vm = nullptr;
JNIEnv* g_env = nullptr;

// One JVM for the whole program, made before the first test.
class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string classPath = std::string("-Djava.class.path=") + BUBBLES_JVM_CLASS_PATH;
        // Makes the VM check the arguments and state of JNI calls, so misuse shows up in the test
        // run.
        std::string checkJni = "-Xcheck:jni";
        JavaVMOption options[2] = {};
        // The option entries only point into the two strings above, which must therefore outlive
        // the creation of the VM.
        options[0].optionString = classPath.data();
        options[1].optionString = checkJni.data();
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        // An option the VM does not know makes its creation fail instead of being dropped.
        args.ignoreUnrecognized = JNI_FALSE;
        void* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&g_vm, &env, &args), JNI_OK);
        g_env = static_cast<JNIEnv*>(env);
        // The native methods are bound here, before a test makes Java call back into the game.
        ASSERT_TRUE(JniHostBridge::registerNatives(g_env));
    }

    void TearDown() override {
        // The bridge holds a global reference; it goes before the VM does.
        SmsHelper::destoryInstance();
        if (g_vm) g_vm->DestroyJavaVM();
        g_vm = nullptr;
        g_env = nullptr;
    }
};

// The initializer registers the environment before main runs the tests. GoogleTest owns the object
// from then on, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const kJvm = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

// Copies a Java string and consumes it: the local reference is deleted, so the caller must not use
// it again. Null gives an empty string. The bytes are modified UTF-8, which matches ordinary UTF-8
// for the accented letter and U+FFFD read back below, but not for characters above U+FFFF.
std::string javaString(jstring s) {
    if (!s) return std::string();
    const char* chars = g_env->GetStringUTFChars(s, nullptr);
    std::string out(chars);
    g_env->ReleaseStringUTFChars(s, chars);
    g_env->DeleteLocalRef(s);
    return out;
}

// Returns a local reference that the caller has to delete, or null after recording a test failure.
jclass hostClass(const char* simpleName) {
    jclass cls = g_env->FindClass(javaClassName(simpleName).c_str());
    EXPECT_NE(cls, nullptr) << simpleName;
    return cls;
}

// Calls a static void Java method of a host class with up to one argument.
template <typename... Args>
void callJava(const char* cls, const char* name, const char* signature, Args... args) {
    jclass c = hostClass(cls);
    if (!c) return;
    // The signature must describe the variadic arguments exactly, as the compiler cannot check
    // them. That is why callers cast numbers to jint for "(I)V".
    jmethodID m = g_env->GetStaticMethodID(c, name, signature);
    // A fatal failure leaves only this helper; the calling test goes on.
    ASSERT_NE(m, nullptr) << name;
    g_env->CallStaticVoidMethod(c, m, args...);
    // Checked at once, because most JNI calls are not allowed while an exception is pending.
    ASSERT_FALSE(g_env->ExceptionCheck()) << name;
    g_env->DeleteLocalRef(c);
}

// Fetches the calls the Java class has recorded as one text and splits it into lines. The tests
// depend on the Java side emptying its record when it is read; otherwise calls from earlier tests
// would appear in the exact lists they compare.
std::vector<std::string> takeCalls(const char* cls = kHostBridgeClassName) {
    jclass c = hostClass(cls);
    jmethodID m = g_env->GetStaticMethodID(c, "takeCalls", "()Ljava/lang/String;");
    auto result = static_cast<jstring>(g_env->CallStaticObjectMethod(c, m));
    EXPECT_FALSE(g_env->ExceptionCheck());
    const std::string all = javaString(result);
    g_env->DeleteLocalRef(c);
    std::vector<std::string> lines;
    size_t start = 0;
    // Splits at newlines without adding an empty last entry: for "a\nb\n" start goes 0, 2, 4 and
    // the loop ends with "a" and "b". An empty line in the middle is kept.
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        lines.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Gives each test a new bridge installed in SmsHelper, reset ad state and a clock it controls. The
// route under test runs from KeluSDK through SmsHelper and the bridge to Java, and back through
// the callbacks.
class JniHostBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(g_env, nullptr) << "no JVM";
        engine::Log::resetOnce();
        // The sink captures this fixture, so TearDown has to put the old one back before the
        // fixture is gone.
        _oldSink = engine::Log::setSink([this](const std::string& line) { _log.push_back(line); });
        UserDataManager::isCloseAD = false;
        UserDataManager::showADTime = 0;
        UserDataManager::foreShowADTime = 0;
        ClickedCount = 0;
        KeluSDK::clearCallbacks();
        auto bridge = JniHostBridge::create(g_env);
        ASSERT_NE(bridge, nullptr);
        SmsHelper::getInstance()->setHostBridge(std::move(bridge));
        // Time is read from _now at each call, so a test moves the clock by changing the field.
        SmsHelper::getInstance()->setClock([this] { return _now; });
        callJava(kHostBridgeClassName, "setNetworkConnected", "(Z)V", JNI_TRUE);
        callJava(kHostBridgeClassName, "setClickOnShow", "(Z)V", JNI_FALSE);
        // The result is thrown away: it clears the record, so a test sees only its own calls.
        takeCalls();
    }

    void TearDown() override {
        // The callbacks capture locals of the finished test and the clock captures this fixture,
        // so neither may stay installed.
        KeluSDK::clearCallbacks();
        SmsHelper::getInstance()->setHostBridge(nullptr);
        SmsHelper::getInstance()->setClock(nullptr);
        engine::Log::setSink(std::move(_oldSink));
    }

    bool logged(const std::string& text) const {
        for (const std::string& line : _log) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    // The quarter second tells a time kept in full from one cut to whole seconds.
    double _now = 1000.25;
    std::vector<std::string> _log;
    engine::Log::Sink _oldSink;
};

TEST_F(JniHostBridgeTest, OutboundCallsReachJavaWithTheirArguments) {
    EXPECT_TRUE(KeluSDK::showFullAd("passlevel"));
    EXPECT_TRUE(KeluSDK::showBanner(4));
    KeluSDK::closeBanner();
    KeluSDK::UM_onEvent("uiclick", "fengmian");
    KeluSDK::UM_onEvent("level_12", "star_3");
    KeluSDK::UM_onEvent("uiclick", "caf\xC3\xA9 \"quoted\"");
    KeluSDK::UM_onEvent("uiclick", "bad \xFF byte");  // must reach Java as U+FFFD, not abort the VM
    KeluSDK::UM_startLevel(501);
    KeluSDK::UM_finishLevel(7);
    KeluSDK::UM_failLevel(1700);
    KeluSDK::onQuit();
    KeluSDK::rate();
    EXPECT_THAT(takeCalls(), ElementsAre("showFullAd passlevel", "showBanner 4", "closeBanner",
                                         "UM_onEvent uiclick fengmian", "UM_onEvent level_12 star_3",
                                         "UM_onEvent uiclick caf\xC3\xA9 \"quoted\"",
                                         "UM_onEvent uiclick bad \xEF\xBF\xBD byte", "UM_startLevel 501",
                                         "UM_finishLevel 7", "UM_failLevel 1700", "onQuit", "rate"));
    // Two forms of the same moment: whole seconds here, and the full 1000.25 in showADTime.
    EXPECT_EQ(UserDataManager::foreShowADTime, 1000);
    EXPECT_DOUBLE_EQ(UserDataManager::showADTime, 1000.25);
}

TEST_F(JniHostBridgeTest, AdRulesApplyBeforeJavaIsCalled) {
    EXPECT_TRUE(KeluSDK::showFullAd("custom"));
    // The clock reads 1007.75, which counts as 1007, so 7 seconds have passed since the first ad
    // and the next one is refused.
    _now += 7.5;  // whole seconds 1007 - 1000
    EXPECT_FALSE(KeluSDK::showFullAd("customleft"));
    UserDataManager::isCloseAD = true;
    // The gap grows from 7 to 67 whole seconds, so the refusals below test isCloseAD rather than
    // that short gap.
    _now += 60;
    EXPECT_FALSE(KeluSDK::showFullAd("customright"));
    EXPECT_FALSE(KeluSDK::showBanner(4));
    KeluSDK::closeBanner();
    // Refused ads never reach Java, while closing a banner still does when ads are switched off.
    EXPECT_THAT(takeCalls(), ElementsAre("showFullAd custom", "closeBanner"));
}

TEST_F(JniHostBridgeTest, NetworkQueryReturnsTheJavaAnswer) {
    EXPECT_TRUE(KeluSDK::isNetworkConnected());
    callJava(kHostBridgeClassName, "setNetworkConnected", "(Z)V", JNI_FALSE);
    EXPECT_FALSE(KeluSDK::isNetworkConnected());
    // Two queries leave two records, so the second answer came from Java and not from a stored
    // value.
    EXPECT_THAT(takeCalls(), ElementsAre("isNetworkConnected", "isNetworkConnected"));
}

TEST_F(JniHostBridgeTest, HostAnswersReachTheirSlotsAfterALogLine) {
    std::vector<std::string> got;
    KeluSDK::adclickedCallback_ = [&](int type) { got.push_back("awc " + std::to_string(type)); };
    KeluSDK::adclosedCallback_ = [&](int type) { got.push_back("awd " + std::to_string(type)); };
    KeluSDK::rewardAdCallback_ = [&](bool ok, int type) {
        // The bool is promoted to int, so true is written as "1".
        got.push_back("rr " + std::to_string(ok) + " " + std::to_string(type));
    };
    KeluSDK::snsCallback_ = [&](int r) { got.push_back("sns " + std::to_string(r)); };
    KeluSDK::leaderBoardCallback_ = [&](int r) { got.push_back("lb " + std::to_string(r)); };
    KeluSDK::serverCallback_ = [&](const std::string& s) { got.push_back("sr " + s); };
    KeluSDK::cacheCallback_ = [&](const std::string& s) { got.push_back("url " + s); };

    callJava(kHostBridgeClassName, "answerAll", "()V");

    EXPECT_THAT(got, ElementsAre("awc 1", "awd 3", "rr 1 2", "sns 4", "lb 5",
                                 "sr reply \xC3\xBC \xF0\x9F\x98\x80",  // surrogate pair as one code point
                                 "url https://example.invalid/cache?id=7"));
    EXPECT_TRUE(logged("ad clicked, type 1"));
    EXPECT_TRUE(logged("reward ad result 1, type 2"));

    // Empty slots drop the answers without harm.
    KeluSDK::clearCallbacks();
    got.clear();
    callJava(kHostBridgeClassName, "answerAll", "()V");
    EXPECT_TRUE(got.empty());
}

TEST_F(JniHostBridgeTest, AnswerArrivingInsideAnOutboundCallIsDelivered) {
    std::vector<int> clicks;
    // Runs while showFullAd is still inside its Java call: Java answers the tap from there, and
    // the callback enters Java a second time. Both levels must finish, with the ad recorded before
    // the event.
    KeluSDK::adclickedCallback_ = [&](int type) {
        clicks.push_back(type);
        // The page reacting to the tap may call the host again at once.
        KeluSDK::UM_onEvent("uiclick", "from_callback");
    };
    callJava(kHostBridgeClassName, "setClickOnShow", "(Z)V", JNI_TRUE);
    EXPECT_TRUE(KeluSDK::showFullAd("homecustom"));
    EXPECT_THAT(clicks, ElementsAre(1));
    EXPECT_THAT(takeCalls(), ElementsAre("showFullAd homecustom", "UM_onEvent uiclick from_callback"));
}

TEST_F(JniHostBridgeTest, ActivityAdTapsCountAndOfferClosingAdsOnTheFifth) {
    int offers = 0;
    KeluSDK::closeAdOfferCallback_ = [&] { ++offers; };
    // The count goes 4, then 5 with the cross ad, then 8. The offer comes once, on reaching 5, and
    // passing beyond it does not repeat it.
    callJava(kMainActivityClassName, "tapFullAd", "(I)V", static_cast<jint>(4));
    EXPECT_EQ(ClickedCount, 4);
    EXPECT_EQ(offers, 0);
    callJava(kMainActivityClassName, "tapCrossAd", "()V");
    EXPECT_EQ(ClickedCount, 5);
    EXPECT_EQ(offers, 1);
    callJava(kMainActivityClassName, "tapFullAd", "(I)V", static_cast<jint>(3));
    EXPECT_EQ(ClickedCount, 8);
    EXPECT_EQ(offers, 1);

    _now = 2345.5;
    callJava(kMainActivityClassName, "tapBanner", "()V");
    EXPECT_DOUBLE_EQ(UserDataManager::showADTime, 2345.5);
    // A banner tap updates the ad time but leaves the count alone.
    EXPECT_EQ(ClickedCount, 8);
}

TEST_F(JniHostBridgeTest, BrokenHostClassLogsAndAnswersSafely) {
    auto broken = JniHostBridge::create(g_env, javaClassName("BrokenHostBridgeClass"));
    // A class that exists is accepted even though its methods are missing or have other
    // signatures; the calls below show how each defect is handled.
    ASSERT_NE(broken, nullptr);
    SmsHelper::getInstance()->setHostBridge(std::move(broken));

    EXPECT_FALSE(KeluSDK::isNetworkConnected());  // missing method
    EXPECT_TRUE(KeluSDK::showBanner(4));          // wrong signature: asked, but not delivered
    KeluSDK::rate();                              // throws in Java
    KeluSDK::onQuit();                            // still works after all of the above

    // The pattern must match the whole log line. The digits are left open, so moving code in the
    // bridge does not break the test.
    const std::string methodInfo = R"(JniHostBridge\.cpp [0-9]+: error to get methodInfo)";
    int methodInfoLines = 0;
    for (const std::string& line : _log) {
        if (::testing::Matches(MatchesRegex(methodInfo))(line)) ++methodInfoLines;
    }
    // One line for the missing method and one for the wrong signature; the exception thrown by
    // rate has its own message.
    EXPECT_EQ(methodInfoLines, 2);
    EXPECT_TRUE(logged("rate threw a Java exception"));
    // The bridge has to clear the Java exception itself, or it would still be pending for the next
    // JNI call.
    EXPECT_FALSE(g_env->ExceptionCheck());
    EXPECT_THAT(takeCalls("BrokenHostBridgeClass"), ElementsAre("onQuit"));
}

TEST_F(JniHostBridgeTest, MissingClassesAndNativeDeclarationsAreRefused) {
    // A failed class lookup leaves an exception pending in JNI; the check at the end of the test
    // requires it to be cleared.
    EXPECT_EQ(JniHostBridge::create(g_env, javaClassName("NoSuchHostClass")), nullptr);
    EXPECT_TRUE(logged("NoSuchHostClass] Java class not found"));
    // The broken class declares none of the game's native methods.
    EXPECT_FALSE(JniHostBridge::registerNatives(g_env, javaClassName("BrokenHostBridgeClass")));
    EXPECT_TRUE(logged("BrokenHostBridgeClass] native methods do not match"));
    EXPECT_FALSE(g_env->ExceptionCheck());
}

// JNI name mangling of a package path: '/' separates, '_' is escaped as "_1".
std::string jniName(const std::string& cls, const std::string& method) {
    std::string out = "Java_";
    for (const char c : std::string(kJavaPackage) + "/" + cls) {
        if (c == '/') {
            out += '_';
        } else if (c == '_') {
            out += "_1";
        } else {
            out += c;
        }
    }
    // The method name is appended without escaping, which suits the names listed below as none
    // holds an underscore. With package "a/b_c", class "D" and method "rr" the result is
    // "Java_a_b_1c_D_rr".
    return out + "_" + method;
}

TEST_F(JniHostBridgeTest, ExportedNativeNamesMatchThePackage) {
    struct Case {
        const char* cls;
        const char* method;
    };
    const Case cases[] = {
        {kHostBridgeClassName, "awc"},
        {kHostBridgeClassName, "awd"},
        {kHostBridgeClassName, "rr"},
        {kHostBridgeClassName, "sns"},
        {kHostBridgeClassName, "lb"},
        {kHostBridgeClassName, "sr"},
        {kHostBridgeClassName, "url"},
        {kMainActivityClassName, "onFullAdClickedCallback"},
        {kMainActivityClassName, "onCrossAdClickedCallback"},
        {kMainActivityClassName, "onBannerAdClickedCallback"},
    };
    for (const Case& c : cases) {
        const std::string name = jniName(c.cls, c.method);
        SCOPED_TRACE(name);
        // Searches the symbols visible to the running program. The VM finds native methods by such
        // names when they are not registered, so a package rename must also change the exported
        // functions.
        EXPECT_NE(dlsym(RTLD_DEFAULT, name.c_str()), nullptr);
    }
}

}  // namespace
