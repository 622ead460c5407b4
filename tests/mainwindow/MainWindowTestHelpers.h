#pragma once

#include "MainWindowTestFixture.h"

#include "common/RenderFiles.h"
#include "controls/EditorPanel.h"
#include "controls/QonsCont.h"
#include "engine/processor/TavrelAudioProcessorEditor.h"
#include "library/FileMan.h"
#include "mainwindow/AppBar.h"
#include "mainwindow/MainComp.h"
#include "model/MenuRunner.h"

/** The editor window against the simulated synthesizer, with menus and file dialogs
    scripted by the test.
*/
namespace MainWindowTest
{
    using namespace EditorTest;

    inline juce::File getRenderFolder()   { return RenderFiles::getEditorRenderFolder(); }

    /** The editor on the desktop in a window of its own, as a host shows it, so clicks
        travel the real way from the window down.
    */
    class WindowFixture : public MainWindowFixture
    {
    protected:
        void TearDown() override
        {
            FileMan::setScript ({});
            closeEditor();
            MainWindowFixture::TearDown();
        }

        void openEditor (int width = 1148, int height = 700)
        {
            closeEditor();
            MainWindowFixture::openEditor (width, height);

            window = std::make_unique<juce::Component>();
            window->setSize (editor->getWidth(), editor->getHeight());
            window->addAndMakeVisible (*editor);
            window->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            window->setVisible (true);
        }

        void closeEditor()
        {
            if (window != nullptr)
                window->removeFromDesktop();

            MainWindowFixture::closeEditor();
            window.reset();
        }

        /** A left click at a point of a component, sent through the editor's window. */
        void clickOn (juce::Component& component, juce::Point<int> position)
        {
            auto* peer = window->getPeer();
            ASSERT_NE (peer, nullptr);

            const auto inWindow = window->getLocalPoint (&component, position).toFloat();
            mouseTime += 50;
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow,
                                    juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, mouseTime);
            mouseTime += 50;
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow, {},
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, mouseTime);
        }

        void clickOn (juce::Component& component)
        {
            clickOn (component, component.getLocalBounds().getCentre());
        }

        /** Chooses item `id` of every menu shown from now on and records its texts. */
        void chooseInMenus (int id)
        {
            MenuRunner::setScript ([this, id] (const juce::PopupMenu& menu)
            {
                lastMenuTexts.clear();

                for (auto& item : MenuRunner::listItems (menu))
                    if (! item.isSeparator)
                        lastMenuTexts.add (item.text);

                return id;
            });
        }

        /** Makes the "user" pick this file in every file dialog (File() cancels). */
        void pickFile (const juce::File& file)
        {
            FileMan::Script script;
            script.chooseFile = [file] (const FileMan::DialogRequest&) { return file; };
            script.showMessage = [this] (const juce::String&, const juce::String& text) { messages.add (text); };
            FileMan::setScript (script);
        }

        void clickTopBar (int commandId)
        {
            auto* button = main->getTopBar().findButton (commandId);
            ASSERT_NE (button, nullptr);
            clickOn (*button);
        }

        std::vector<juce::uint8> editBuffer()
        {
            const auto bytes = engine().getEditBufferCopy();
            return { bytes.begin(), bytes.end() };
        }

        QonsCont& control (int index)    { return *main->getEditorPanel().getControl (index); }

        std::unique_ptr<juce::Component> window;
        juce::StringArray lastMenuTexts;
        juce::StringArray messages;
        juce::int64 mouseTime = juce::Time::currentTimeMillis();
    };
}
