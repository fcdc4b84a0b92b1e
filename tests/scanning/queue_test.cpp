/*
 * Puts documents into the scan queue, changes them and fetches them back by key and by id, to show
 * that a slot holds on to its document until ModEle has marked it as processed, and that
 * QueueClear empties the queue.
 */
#include "scanning/queue.h"

#include "common/buffer.h"
#include "tests/support/bench.h"

namespace {

class Queue : public Bench {};

DocumentElement Document(int key)
{
    DocumentElement document = {.key = key, .docId = 100 + key};
    document.sides[1].raw = Allocate(8).release();
    return document;
}

TEST_F(Queue, ASlotIsReusedOnlyOnceItsDocumentIsProcessed)
{
    LoadWithLog();
    const DocumentElement next = Document(51);
    EXPECT_TRUE(QueueInsert(Document(1)) && QueueInsert(Document(50)));
    EXPECT_FALSE(QueueInsert(next));
    EXPECT_FALSE(ModEle(51, next));
    EXPECT_THAT(TakeLog(), ElementsAre("3 Insert in queue: 0", "3                : 0",
                                       "3 Mod\t in queue: 50", "3                : 51"));

    DocumentElement copy;
    ASSERT_TRUE(QueueGetByKey(1, copy));
    copy.sides[0].out = Allocate(8).release();
    copy.result = -3;
    EXPECT_TRUE(ModEle(1, copy));
    ASSERT_TRUE(QueueGetById(101, copy));
    EXPECT_TRUE(copy.docStatus == 1 && copy.result == -3 && !copy.sides[1].raw);

    // Key 51 needs the slot of key 1, which is now processed. The same document was refused twice
    // above, so a refusal must leave its raw buffer allocated.
    EXPECT_TRUE(QueueInsert(next));
    EXPECT_FALSE(QueueGetById(101, copy));
    QueueClear();
    EXPECT_FALSE(QueueGetByKey(50, copy));
}

} // namespace
