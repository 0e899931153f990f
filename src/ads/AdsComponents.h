#pragma once

// Makes ADGManager, ADGInterstitial, ADGRewardedVideo, ADGEvent and FirebaseEvent loadable from
// scene files and routes the interstitial SDK's messages to them.
void RegisterAdsComponents();
