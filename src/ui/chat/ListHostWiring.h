#pragma once

namespace fenx {
class Services;
}

namespace fenx::ui {

class DisplaySettings;
class MessageListView;

// Hands the list's copies to the platform's clipboard (the "复制" of a code block with the success
// toast "复制成功!", as the item menu's "复制") and its links to the URL opener, whose rules decide
// what opens; the list renders answers as markdown while the person's display choice says so.
void connectListToHost(Services& services, DisplaySettings& display, MessageListView* list);

} // namespace fenx::ui
