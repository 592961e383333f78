#pragma once
// The browser's side of the program's host: the frame loop handed to the page, links opened in a
// new tab, the engine's log shown on the page's console.
namespace engine {
class Host;
// Never returns to its caller: the browser calls each frame from now on.
int RunInBrowser(Host& host);
}  // namespace engine
