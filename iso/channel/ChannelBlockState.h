// The word group of the block executed, the modal words and the block context.
#pragma once

#include <cstdint>

#include "iso/IsoTypes.h"

class BlockContext;

struct ChannelBlockState {
  BlockWord m_BlockWords[BLOCK_WORDS];
  BlockWord m_ModalBlockWords[BLOCK_WORDS];
  uint8_t m_GWordLimits[100];
  uint8_t m_MWordLimits[100];
  BlockContext* m_BlockContext = nullptr;
};
