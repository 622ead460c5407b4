/*
 * Adapts the framework's MIDI input and output classes to PortDriver. Each opened device is
 * wrapped in a private class that owns it. Inputs forward start and stop, and outputs declare
 * themselves timed by the port manager and write each message immediately.
 */
#include "PortDriver.h"

namespace
{
    class JuceInput final : public PortDriver::Input
    {
    public:
        explicit JuceInput (std::unique_ptr<juce::MidiInput> in) : input (std::move (in)) {}
        // Stopping before the owned input is destroyed keeps the interface's rule that destroying
        // an Input stops its delivery.
        ~JuceInput() override   { input->stop(); }

        void start() override   { input->start(); }
        void stop() override    { input->stop(); }

    private:
        std::unique_ptr<juce::MidiInput> input;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceInput)
    };

    class JuceOutput final : public PortDriver::Output
    {
    public:
        explicit JuceOutput (std::unique_ptr<juce::MidiOutput> out) : output (std::move (out)) {}

        // The framework's own timed sending allocates and locks for every message, so the
        // port manager's output thread keeps time and only the device write happens here.
        bool isTimedByPortManager() const noexcept override   { return true; }

        void writeNow (const juce::MidiMessage& message) override
        {
            output->sendMessageNow (message);
        }

    private:
        std::unique_ptr<juce::MidiOutput> output;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceOutput)
    };
}

juce::Array<juce::MidiDeviceInfo> JucePortDriver::getAvailableDevices (bool isInput)
{
    // The list is chosen by isInput and returned in the framework's order.
    return isInput ? juce::MidiInput::getAvailableDevices()
                   : juce::MidiOutput::getAvailableDevices();
}

std::unique_ptr<PortDriver::Input> JucePortDriver::openInput (const juce::String& identifier,
                                                              juce::MidiInputCallback& callback)
{
    // An empty identifier yields null without asking the framework, and so does a device that
    // fails to open.
    if (identifier.isEmpty())
        return {};

    if (auto in = juce::MidiInput::openDevice (identifier, &callback))
        return std::make_unique<JuceInput> (std::move (in));

    return {};
}

std::unique_ptr<PortDriver::Output> JucePortDriver::openOutput (const juce::String& identifier)
{
    if (identifier.isEmpty())
        return {};

    if (auto out = juce::MidiOutput::openDevice (identifier))
        return std::make_unique<JuceOutput> (std::move (out));

    return {};
}
