package org.bubbleshooter.host;

/**
 * The host activity as the JNI tests run it: its ad SDKs report taps through
 * these native methods of the game.
 */
public final class MainActivityClass {
    private MainActivityClass() {}

    public static native void onFullAdClickedCallback();

    public static native void onCrossAdClickedCallback();

    public static native void onBannerAdClickedCallback();

    /** The player taps full-screen ads this many times. */
    public static void tapFullAd(int times) {
        for (int i = 0; i < times; i++) onFullAdClickedCallback();
    }

    public static void tapCrossAd() { onCrossAdClickedCallback(); }

    public static void tapBanner() { onBannerAdClickedCallback(); }
}
