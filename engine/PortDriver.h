#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

/**
    The seam between the port manager and the operating system's MIDI devices.

    The product uses JucePortDriver (juce::MidiInput / juce::MidiOutput); tests install a
    driver with named fake devices. Every message to the synthesizer passes through the
    port manager's send function, which hands it either to the port manager's MIDI output
    thread (outputs that are timed by it, as the product's are: the thread calls writeNow
    at each message's due time) or to Output::sendBlock (outputs that keep time
    themselves). Every message from the synthesizer arrives through the callback given to
    openInput.
*/
class PortDriver
{
public:
    virtual ~PortDriver() = default;

    /** An open input device. Destroying it stops and closes it. */
    class Input
    {
    public:
        virtual ~Input() = default;

        /** Starts delivering messages to the callback (on the driver's input thread). */
        virtual void start() = 0;

        /** Stops delivering; when it returns no callback runs any more. */
        virtual void stop() = 0;
    };

    /** An open output device. Destroying it closes it and drops what is still queued. */
    class Output
    {
    public:
        virtual ~Output() = default;

        /** True when the port manager's MIDI output thread keeps time for this output and
            calls writeNow; false when sendBlock is given the messages with their times.
        */
        virtual bool isTimedByPortManager() const noexcept   { return false; }

        /** Writes one message to the device at once. Called on the port manager's MIDI
            output thread only; may block on the device.
        */
        virtual void writeNow (const juce::MidiMessage&) {}

        /** For outputs that keep time themselves: queues every message of the buffer to go
            out at startTimeMs + sample position * 1000 / samplesPerSecond, in the
            high-resolution millisecond counter's time (Time::getMillisecondCounterHiRes).
            May be called from any thread.
        */
        virtual void sendBlock (const juce::MidiBuffer&, double /*startTimeMs*/, double /*samplesPerSecond*/) {}
    };

    /** The devices present now, in the system's order. Message thread. */
    virtual juce::Array<juce::MidiDeviceInfo> getAvailableDevices (bool isInput) = 0;

    /** Opens an input; nullptr when it cannot be opened. The callback's source argument
        may be null. Message thread.
    */
    virtual std::unique_ptr<Input> openInput (const juce::String& identifier, juce::MidiInputCallback& callback) = 0;

    /** Opens an output with its sending thread running; nullptr on failure. Message thread. */
    virtual std::unique_ptr<Output> openOutput (const juce::String& identifier) = 0;
};

/** The product's driver: the framework's MIDI device classes. */
class JucePortDriver final : public PortDriver
{
public:
    JucePortDriver() = default;

    juce::Array<juce::MidiDeviceInfo> getAvailableDevices (bool isInput) override;
    std::unique_ptr<Input> openInput (const juce::String& identifier, juce::MidiInputCallback& callback) override;
    std::unique_ptr<Output> openOutput (const juce::String& identifier) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JucePortDriver)
};
