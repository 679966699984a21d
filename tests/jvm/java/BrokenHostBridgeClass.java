package org.bubbleshooter.host;

/**
 * A host bridge from an older or broken host build: isNetworkConnected is
 * missing, showBanner has the wrong signature and rate throws.
 */
public final class BrokenHostBridgeClass {
    private static final StringBuilder calls = new StringBuilder();

    private BrokenHostBridgeClass() {}

    public static void showBanner(long position) { calls.append("showBanner ").append(position).append('\n'); }

    public static void rate() { throw new IllegalStateException("rate is not available"); }

    public static void onQuit() { calls.append("onQuit\n"); }

    public static String takeCalls() {
        String all = calls.toString();
        calls.setLength(0);
        return all;
    }
}
