// The spinner page behind which the return advertisement is requested.
#pragma once

#include "ui/UIPage.h"

namespace TAVO_GAME_LIB {

class ADLoading : public UIPage {
public:
    static constexpr int kForm = 18;
    static constexpr int kSpinnerBlock = 1;
    static constexpr const char* kSpinnerPicture = "img/loading1.png";
    static constexpr float kTurnSec = 2.0f;
    static constexpr float kWaitSec = 2.0f;
    static constexpr const char* kAdTag = "homecustom";

    static ADLoading* create();

    void onOpShowReady() override;

protected:
    ADLoading();

private:
    void requestAd();
};

}  // namespace TAVO_GAME_LIB
