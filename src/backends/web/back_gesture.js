// The browser's back gesture, as a phone's back key: while the game has something open that
// Escape closes (a dialog, the board, a watched run), one history entry of the page's own stands
// for it, and going back closes it as Escape does. With nothing open the entry is gone, so back
// leaves the page as it always does: the game never keeps a player from leaving.
mergeInto(LibraryManager.library, {
  $rrBack: {
    listening: false,
    pushed: false,   // the page's entry is the current one
    taking: false,   // the game closed what was open itself: its entry is being taken back
    onPop: function () {
      if (rrBack.taking) {
        rrBack.taking = false;
        return;
      }
      if (!rrBack.pushed) return;
      rrBack.pushed = false;
      // The game reads it as it reads the key, on its next frame.
      window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', code: 'Escape' }));
    },
  },

  rr_web_back_closes__deps: ['$rrBack'],
  rr_web_back_closes: function (open) {
    if (!rrBack.listening) {
      rrBack.listening = true;
      window.addEventListener('popstate', rrBack.onPop);
      // A reload keeps the entry it stood on: it is still the page's own.
      rrBack.pushed = Boolean(history.state && history.state.rabbitRoad);
    }
    if (open && !rrBack.pushed && !rrBack.taking) {
      history.pushState({ rabbitRoad: 'open' }, '');
      rrBack.pushed = true;
    } else if (!open && rrBack.pushed) {
      rrBack.pushed = false;
      rrBack.taking = true;
      history.back();
    }
  },
});
