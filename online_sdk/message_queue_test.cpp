#include "online_sdk/message_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class MessageQueueTest : public testing::Test {
protected:
    // A game message whose encoded size is total bytes; its first body byte tags it.
    clGameMessage* Game(uint8_t tag, uint32_t total, uint8_t flags = 0, uint16_t id = 0) {
        std::vector<uint8_t> body(total - kGameMessageHeaderSize, 0);
        if (!body.empty()) body[0] = tag;
        return new clGameMessage(&m_context, id, SENDTOSERVER, flags, body.data(), uint32_t(body.size()));
    }
    // The tags of the queued messages, front first (the send queue holds bytes).
    std::vector<int> Tags(const clSendMsgQueue& queue) {
        std::vector<int> tags;
        for (const clSendElement* e : queue)
            tags.push_back(e->m_length > kGameMessageHeaderSize ? e->m_bytes[kGameMessageHeaderSize] : -1);
        return tags;
    }
    void Push(clSendMsgQueue& queue, uint8_t tag, uint32_t total, uint8_t flags = 0, int16_t id = 0) {
        clGameMessage* message = Game(tag, total, flags);
        EXPECT_TRUE(queue.Push(id, message));
        delete message; // the queue keeps only the bytes
    }
    clCryptoContext m_context;
};

TEST_F(MessageQueueTest, PackTakesWholeMessagesBelowTheLimit) {
    struct Case {
        std::vector<uint32_t> sizes;
        uint32_t packed;
    };
    const Case cases[] = {
        {{400, 500, 200}, 900}, {{400, 600}, 400}, {{1500, 100}, 1500},
        {{992, 7}, 999},        {{993, 7}, 993},   {{}, 0},
    };
    for (const Case& c : cases) {
        clSendMsgQueue queue;
        for (size_t i = 0; i < c.sizes.size(); i++) Push(queue, uint8_t(i + 1), c.sizes[i]);
        uint32_t length = 77;
        uint8_t* block = queue.Pack(kSendQueuePackLimit, length);
        EXPECT_EQ(length, c.packed);
        EXPECT_EQ(block == nullptr, c.packed == 0);
        if (block) {
            EXPECT_EQ(block[kGameMessageHeaderSize], 1); // whole messages, in order
            ExtAlloc::Free(block);
        }
        EXPECT_EQ(queue.ElementCount(), c.sizes.size());
    }
}

TEST_F(MessageQueueTest, ConsumeRemovesTheMessagesSent) {
    clSendMsgQueue queue;
    Push(queue, 1, 400);
    Push(queue, 2, 500);
    Push(queue, 3, 200);
    uint32_t length = 0;
    uint8_t* block = queue.Pack(kSendQueuePackLimit, length);
    ExtAlloc::Free(block);
    queue.Consume(length);
    EXPECT_EQ(Tags(queue), (std::vector<int>{3}));
    EXPECT_EQ(queue.ElementCount(), 1u);

    clSendMsgQueue partial;
    Push(partial, 1, 400);
    Push(partial, 2, 500);
    partial.Consume(700); // ends inside the second
    EXPECT_EQ(Tags(partial), (std::vector<int>{2}));
}

TEST_F(MessageQueueTest, ReplaceableMessageGivesWayToOneOfTheSameKind) {
    clSendMsgQueue queue;
    Push(queue, 1, 20, kFlagReplaceable, 7);
    Push(queue, 2, 20, 0, 8); // another id leaves it
    EXPECT_EQ(Tags(queue), (std::vector<int>{1, 2}));
    Push(queue, 3, 20, 0, 7);
    EXPECT_EQ(Tags(queue), (std::vector<int>{2, 3}));
    EXPECT_EQ(queue.ElementCount(), 2u);
}

TEST_F(MessageQueueTest, PriorityInsertion) {
    struct Case {
        std::vector<uint8_t> queued; // priorities
        uint8_t added;
        std::vector<int> order; // tags after the push; the added message has tag 9
    };
    const Case cases[] = {
        {{5, 5}, 3, {1, 2, 9}},
        {{1, 5}, 3, {1, 9, 2}},
        {{1, 2}, 3, {1, 2, 9}},
        {{4}, 1, {1, 9}},
    };
    for (const Case& c : cases) {
        clSendMsgQueue queue;
        for (size_t i = 0; i < c.queued.size(); i++) Push(queue, uint8_t(i + 1), 20, c.queued[i]);
        Push(queue, 9, 20, c.added);
        EXPECT_EQ(Tags(queue), c.order);
    }
}

TEST_F(MessageQueueTest, IdTiesDifferBetweenTheQueues) {
    // Equal priority and id: the send queue sorts the new one after (>=), the receive queue not (>).
    clRcvMsgQueue received;
    received.Push(5, Game(1, 20, 2));
    received.Push(5, Game(2, 20, 2));
    received.Push(5, Game(3, 20, 1)); // lower priority: after the first it sorts after nothing
    std::vector<int> order;
    while (clMessage* message = received.Pop()) {
        order.push_back(static_cast<clGameMessage*>(message)->Bytes()[0]);
        delete message;
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(received.ElementCount(), 0u);
    EXPECT_EQ(received.Pop(), nullptr);
}

TEST_F(MessageQueueTest, ServiceMessagesAreFirstInFirstOut) {
    clSendMsgQueue sent;
    clRcvMsgQueue received;
    for (int type = 1; type <= 5; type++) {
        clPWMessage message(&m_context, uint8_t(type), 0, 4, 1, nullptr);
        EXPECT_TRUE(sent.Push(0, &message));
        received.Push(0, new clPWMessage(&m_context, uint8_t(type), 0, 4, 1, nullptr));
    }
    uint32_t length = 0;
    uint8_t* block = sent.Pack(kSendQueuePackLimit, length);
    ASSERT_EQ(length, 30u);
    for (int i = 0; i < 5; i++) EXPECT_EQ(block[6 * i + 4], i + 1);
    ExtAlloc::Free(block);
    for (int type = 1; type <= 5; type++) {
        clMessage* message = received.Pop();
        EXPECT_EQ(message->Type(), type);
        delete message;
    }
}

TEST_F(MessageQueueTest, MessageThatCannotBeEncodedIsNotQueued) {
    clDataList body;
    std::vector<uint8_t> big(70000, 1);
    body.AddBinary(big.data(), big.size());
    clPWEncryptMessage tooBig(&m_context, 102, 0, 4, 1, &body);
    clSendMsgQueue queue;
    EXPECT_FALSE(queue.Push(0, &tooBig));
    EXPECT_EQ(queue.ElementCount(), 0u);
    EXPECT_TRUE(queue.empty());
}

} // namespace
