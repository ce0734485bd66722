// Look-ahead time estimate of the graphic channel.
#pragma once

#include <cstdint>

// Used only by IsoChannel_LookAheadEstimate.cpp.
struct ChannelLookAheadEstimate {
  static constexpr int32_t LOOK_AHEAD_BATCH = 500;
  // The estimator's preparation, pipeline and batch of moves, built on its first use.
  struct LookAheadEstimator;
  class LookAheadEstimatorOwner {
   public:
    LookAheadEstimatorOwner() = default;
    LookAheadEstimatorOwner(const LookAheadEstimatorOwner&) = delete;
    LookAheadEstimatorOwner& operator=(const LookAheadEstimatorOwner&) = delete;
    ~LookAheadEstimatorOwner();
    LookAheadEstimator& Get();
    LookAheadEstimator* Find() const { return m_Estimator; }

   private:
    LookAheadEstimator* m_Estimator = nullptr;
  };
  LookAheadEstimatorOwner m_LookAheadEstimator;
  int32_t m_MoveBatchCount = 0;     // moves in the batch, -1 while the end of input is handed
  int32_t m_MoveSequence = 1;       // number of the next move
  double m_LastReportTime = 0.0;    // time of the last execution report taken
};
