package org.bubbleshooter.host;

import java.util.ArrayList;
import java.util.List;

/**
 * The host side of the game's bridge as the JNI tests run it: the static methods
 * the game calls record what they receive, and the native methods are the game's
 * answers entry points, which the host calls back.
 */
public final class HostBridgeClass {
    private static final List<String> calls = new ArrayList<>();
    private static boolean networkConnected = true;
    private static boolean clickOnShow = false;

    private HostBridgeClass() {}

    private static void record(String call) {
        synchronized (calls) {
            calls.add(call);
        }
    }

    // Called by the game.

    public static void showFullAd(String tag) {
        record("showFullAd " + tag);
        // A tap that arrives while the game is still inside its own call.
        if (clickOnShow) awc(1);
    }

    public static void showBanner(int position) { record("showBanner " + position); }

    public static void closeBanner() { record("closeBanner"); }

    public static void UM_onEvent(String event, String label) { record("UM_onEvent " + event + " " + label); }

    public static void UM_startLevel(String level) { record("UM_startLevel " + level); }

    public static void UM_finishLevel(String level) { record("UM_finishLevel " + level); }

    public static void UM_failLevel(String level) { record("UM_failLevel " + level); }

    public static boolean isNetworkConnected() {
        record("isNetworkConnected");
        return networkConnected;
    }

    public static void onQuit() { record("onQuit"); }

    public static void rate() { record("rate"); }

    // Driven by the tests.

    /** Every call received since the last take, one per line, oldest first. */
    public static String takeCalls() {
        synchronized (calls) {
            String all = String.join("\n", calls);
            calls.clear();
            return all;
        }
    }

    public static void setNetworkConnected(boolean connected) { networkConnected = connected; }

    public static void setClickOnShow(boolean click) { clickOnShow = click; }

    /** Sends each kind of answer once, as the SDK would after its work. */
    public static void answerAll() {
        awc(1);
        awd(3);
        rr(true, 2);
        sns(4);
        lb(5);
        sr("reply \u00fc \ud83d\ude00");
        url("https://example.invalid/cache?id=7");
    }

    // The game's answer entry points.

    public static native void awc(int type);

    public static native void awd(int type);

    public static native void rr(boolean rewarded, int type);

    public static native void sns(int result);

    public static native void lb(int result);

    public static native void sr(String reply);

    public static native void url(String url);
}
