/*
 * Tests the engine's event path: words posted through postEvent and postCommandEvent into a
 * bounded event list, the listener calls that posting triggers, and parameter changes pushed into
 * a separate queue. One CountingListener type implements both listener interfaces, so a test can
 * see which callback a post reaches, how often, and in what order across listeners. Each test
 * posts through the fixture's engine, drains with takeEvents or takeChanges, and compares the
 * words with values built by hand or by the word helpers. Overflow tests check which words survive
 * a full list or queue, and the last test posts from several threads while listeners come and go.
 */
#include "EngineTestHelpers.h"

#include <thread>

using namespace EngineTest;

namespace
{
    using EngineEventsTest = EngineFixture;

    // Counts each callback separately, so a test can tell event notifications from command
    // notifications. It can also log its id into a shared vector to record the order in which
    // listeners are called.
    struct CountingListener final : public MidiCntrStateListener, public stateListener
    {
        CountingListener (std::vector<int>* order = nullptr, int id = 0) : callOrder (order), ident (id) {}

        void midiCntrStateChanged (MidiCntrState*) override
        {
            ++eventCalls;

            // Set by the owner once removal has returned; any call counted here is one that
            // arrived too late.
            if (removed.load())
                ++callsAfterRemoval;

            if (callOrder != nullptr)
                callOrder->push_back (ident);
        }

        void stateChanged() override             { ++commandCalls; }
        void stateChangedSecondary() override    { ++secondaryCalls; }

        // Atomic because the concurrent test reads them on the message thread while poster threads
        // may be calling in.
        std::atomic<int> eventCalls { 0 }, commandCalls { 0 }, secondaryCalls { 0 }, callsAfterRemoval { 0 };
        std::atomic<bool> removed { false };
        std::vector<int>* callOrder;
        int ident;
    };
}

TEST_F (EngineEventsTest, PostingQueuesTheWordAndCallsListenersLastAddedFirst)
{
    std::vector<int> order;
    CountingListener first (&order, 1), second (&order, 2);
    engine->addCntrStateListener (&first);
    engine->addCntrStateListener (&second);
    engine->addCntrStateListener (&first);   // refused: already there

    engine->postEvent (18, 16, 1, 64);

    // The word is 18·2^44 + 1·2^16 + 64: the type sits above bit 44, the third argument at bit 16
    // and the value in the low bits. The second argument, 16, does not appear in the word.
    EXPECT_EQ (takeEvents (*engine), std::vector<CntrEvent> { 18ull * (1ull << 44) + 65536 + 64 });
    // Listener 2 was added last and is called first, and the duplicate add of listener 1 did not
    // make it fire twice.
    EXPECT_EQ (order, (std::vector<int> { 2, 1 }));
    EXPECT_EQ (first.commandCalls.load(), 0);

    engine->removeCntrStateListener (&first);
    engine->removeCntrStateListener (&second);
}

TEST_F (EngineEventsTest, PostingWithoutListenersStillQueues)
{
    engine->postEvent (37, 0, 2, 127);
    engine->postEvent (33, 0, 0, 0);
    EXPECT_EQ (takeEvents (*engine), (std::vector<CntrEvent> { ev (37, 0, 2, 127), ev (33) }));
    // Draining empties the list, so a second take finds nothing.
    EXPECT_TRUE (takeEvents (*engine).empty());
}

TEST_F (EngineEventsTest, CommandsReachOnlyTheStateListeners)
{
    CountingListener listener;
    engine->addStateListener (&listener);
    engine->addCntrStateListener (&listener);

    // Codes 623 to 625 give a type-40 word holding the code itself, and 624 ignores its argument.
    // 726 adds its argument, so 726 + 3 = 729. An expected value of 0 marks codes that must
    // neither queue a word nor reach the state listener.
    const struct { int code, arg; juce::uint64 expected; } cases[] =
    {
        { 623, 0, 40ull * (1ull << 44) + 623 },
        { 624, 9, 40ull * (1ull << 44) + 624 },
        { 625, 0, 40ull * (1ull << 44) + 625 },
        { 726, 3, 40ull * (1ull << 44) + 729 },
        { 700, 0, 0 },
        { 622, 0, 0 }
    };

    for (auto& c : cases)
    {
        const int callsBefore = listener.commandCalls.load();
        engine->postCommandEvent (c.code, c.arg);
        const auto events = takeEvents (*engine);

        if (c.expected == 0)
        {
            EXPECT_TRUE (events.empty()) << c.code;
            EXPECT_EQ (listener.commandCalls.load(), callsBefore) << c.code;
        }
        else
        {
            EXPECT_EQ (events, std::vector<CntrEvent> { c.expected }) << c.code;
            EXPECT_EQ (listener.commandCalls.load(), callsBefore + 1) << c.code;
        }
    }

    // Commands call stateChanged only, never the event callback or the secondary one.
    EXPECT_EQ (listener.eventCalls.load(), 0);
    EXPECT_EQ (listener.secondaryCalls.load(), 0);
    engine->removeStateListener (&listener);
    engine->removeCntrStateListener (&listener);
}

TEST_F (EngineEventsTest, ParameterChangesQueueInOrder)
{
    for (int i = 0; i < 10; ++i)
        engine->pushParameterChange (441, 8192 + i);

    const auto changes = takeChanges (*engine);
    ASSERT_EQ (changes.size(), 10u);

    // Each change packs the parameter id above bit 16, so 441 with 8192 gives 441·65536 + 8192.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (changes[(size_t) i], 441 * 65536 + 8192 + i);
}

TEST_F (EngineEventsTest, AFullEventListKeepsTheNewestWords)
{
    const int capacity = MidiCntrState::eventListCapacity;

    for (int i = 0; i < capacity + 10; ++i)
        engine->postEvent (23, 0, 1, i);

    const auto events = takeEvents (*engine);
    ASSERT_EQ ((int) events.size(), capacity);
    // Ten words more than fit were posted, so the ten oldest (values 0 to 9) were pushed out.
    EXPECT_EQ (CntrEventWord::getSecond (events.front()), 10);
    EXPECT_EQ (CntrEventWord::getSecond (events.back()), capacity + 9);
}

TEST_F (EngineEventsTest, AFullParameterQueueLosesNoChange)
{
    // A message thread that stalls while the synthesizer streams edits: the list fills,
    // and then every parameter's newest value still arrives, after the listed ones.
    const int listed = ParamChangeQueue::capacity;

    for (int i = 0; i < listed; ++i)
        engine->pushParameterChange (20, i % 128);

    // Once the list is full, later changes keep only the newest value per parameter, in the order
    // each parameter was first seen.
    for (int i = 0; i < 5000; ++i)
    {
        engine->pushParameterChange (441, i);
        engine->pushParameterChange (30 + i % 3, i % 100);
    }

    engine->pushParameterChange (184, 7);

    const auto changes = takeChanges (*engine);
    ASSERT_EQ ((int) changes.size(), listed + 5);
    EXPECT_EQ (changes[(size_t) listed - 1], ParamChangeWord::make (20, (listed - 1) % 128));

    const std::vector<ParamChange> newest (changes.begin() + listed, changes.end());
    // Parameter 30 last came at i = 4998 (value 98), 31 at 4999 (99) and 32 at 4997 (97).
    // Parameter 441 keeps 4999, and 184 comes last.
    EXPECT_EQ (newest, (std::vector<ParamChange> { ParamChangeWord::make (441, 4999), ParamChangeWord::make (30, 4998 % 100),
                                                   ParamChangeWord::make (31, 4999 % 100), ParamChangeWord::make (32, 4997 % 100),
                                                   ParamChangeWord::make (184, 7) }));
    // Collapsing repeated values into the newest one does not count as dropping.
    EXPECT_EQ (engine->paramChangeList.getNumDropped(), 0);

    // Drained, the queue takes words in order again.
    engine->pushParameterChange (441, 1);
    EXPECT_EQ (takeChanges (*engine), (std::vector<ParamChange> { ParamChangeWord::make (441, 1) }));
}

// Several threads post while listeners come and go and the message thread drains: every
// word arrives once and in order per thread, and a listener is never called after its
// removal has returned. Meant to run under ThreadSanitizer too.
TEST_F (EngineEventsTest, ConcurrentPostingIsSafe)
{
    constexpr int numPosters = 4;
    constexpr int postsPerThread = 3000;
    std::atomic<bool> start { false };
    std::vector<std::thread> posters;

    for (int t = 0; t < numPosters; ++t)
    {
        // Each thread posts words whose first field is its index and whose second is its counter,
        // so the order per thread can be checked after draining.
        posters.emplace_back ([&, t]
        {
            // Holds every poster until all threads exist, so their posts overlap with the listener
            // churn below.
            while (! start.load())
                std::this_thread::yield();

            for (int i = 0; i < postsPerThread; ++i)
            {
                engine->postEvent (23, 0, t, i);

                if (i % 8 == 0)
                    engine->pushParameterChange (t, i);

                if (i % 100 == 0)
                    engine->postCommandEvent (726, t);
            }
        });
    }

    std::vector<CntrEvent> received;
    std::atomic<int> violations { 0 };
    start = true;

    for (int round = 0; round < 300; ++round)
    {
        auto listener = std::make_unique<CountingListener>();
        engine->addCntrStateListener (listener.get());
        engine->addStateListener (listener.get());

        for (auto word : takeEvents (*engine))
            received.push_back (word);

        engine->removeCntrStateListener (listener.get());
        engine->removeStateListener (listener.get());
        // Set only after both removals have returned; a later callback shows that removal did not
        // wait for calls still running.
        listener->removed = true;
        std::this_thread::yield();
        violations += listener->callsAfterRemoval.load();
        listener.reset();
    }

    for (auto& p : posters)
        p.join();

    for (auto word : takeEvents (*engine))
        received.push_back (word);

    // Drained only so the queue is empty; its contents are not checked here.
    takeChanges (*engine);

    EXPECT_EQ (violations.load(), 0);

    std::array<int, numPosters> next {};
    int commands = 0;

    for (auto word : received)
    {
        // Command words carry a code rather than a thread index, so they are left out of the
        // ordering check.
        if (CntrEventWord::getType (word) == EventType::command)
        {
            ++commands;
            continue;
        }

        const int thread = CntrEventWord::getFirst (word);
        ASSERT_TRUE (juce::isPositiveAndBelow (thread, numPosters));
        EXPECT_GE (CntrEventWord::getSecond (word), next[(size_t) thread]) << "out of order";
        next[(size_t) thread] = CntrEventWord::getSecond (word) + 1;
    }

    const int dropped = engine->eventList.getNumDropped();
    // Each thread posts 3000 events and 30 commands (one every 100 iterations), 12120 in all, and
    // every one is either received or counted as dropped.
    EXPECT_EQ ((int) received.size() + dropped, numPosters * postsPerThread + numPosters * (postsPerThread / 100));

    // Only with no drops must each thread's last value have arrived, making its next expected
    // value 3000.
    if (dropped == 0)
    {
        for (auto n : next)
            EXPECT_EQ (n, postsPerThread);
    }
}
