// The page around the game: the story shown as text from the game's values,
// the one input line that answers every wait, the player's settings, the
// transcript to save, the offline copy, and what the page says when something
// goes wrong.
'use strict';

(function () {
  // Text sizes the player can step through, in CSS pixels. The page opens at
  // 18 where the game's 100-character lines fit, else at 16, as on a phone.
  var TEXT_SIZES = [12, 14, 16, 18, 20, 22, 24, 28, 32];
  var ROOMY_WIDTH = 1000;
  var SPEEDS = ['normal', 'fast', 'instant'];
  var KEEPING_AFTER_MS = 1000;
  var SETTING_SIZE = 'tallowmere.textSize';
  var SETTING_SPEED = 'tallowmere.speed';
  // What the game tells the page as it starts (takeGameConstants), so
  // that the page keeps the game's own rules: how many lines Up brings back,
  // where the transcript is kept, and the title's instructions. Until it
  // has, no line is dropped.
  var told = {linesRecalled: Infinity, transcriptFile: '', titleStart: '', titleTips: ''};

  var view = document.getElementById('view');
  var story = document.getElementById('story');
  var typing = document.getElementById('typing');
  var lineForm = document.getElementById('line-form');
  var lineField = document.getElementById('line');
  var promptShown = document.getElementById('prompt');
  var roomBelow = document.getElementById('room-below');
  var ending = document.getElementById('ending');
  var trouble = document.getElementById('trouble');

  var reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)').matches;
  var touchScreen = window.matchMedia('(any-pointer: coarse)').matches || navigator.maxTouchPoints > 0;

  // ---- Said when something goes wrong: seen, and announced (role=alert) ----

  var gameOver = false;
  function sayTrouble(text) {
    trouble.textContent = text;
    trouble.hidden = false;
    lineField.placeholder = '';
  }
  function stoppedWithError(reason) {
    // A file that did not load is the reason, told already.
    if (gameOver || window.fileMissing) {
      return;
    }
    gameOver = true;
    sayTrouble('The game stopped with an error (' + reason + '). Reload the page to play again: ' +
               'your progress up to the last finished stage is kept.');
  }
  window.addEventListener('error', function (event) {
    // Files that fail to load are told by the page's first script.
    if (event.target === window || !event.target || !event.target.tagName) {
      stoppedWithError(event.message || 'unknown');
    }
  });
  window.addEventListener('unhandledrejection', function (event) {
    stoppedWithError(String(event.reason && event.reason.message || event.reason));
  });

  // ---- The player's settings, kept by the browser ----

  // A browser that refuses storage still plays, with the settings of this
  // visit only.
  function setting(name) {
    try {
      return window.localStorage.getItem(name);
    } catch (e) {
      return null;
    }
  }
  function keepSetting(name, value) {
    try {
      window.localStorage.setItem(name, value);
    } catch (e) {
      // Nothing to do: the setting holds for this visit.
    }
  }

  // Less motion asked of the browser means each passage whole; the player's
  // own choice wins over it.
  var speed = SPEEDS.indexOf(setting(SETTING_SPEED)) >= 0 ? setting(SETTING_SPEED)
                                                          : (reducedMotion ? 'instant' : 'normal');
  // The window's width as a media query: asked of the window itself, it
  // would have the page laid out before the game has even started.
  var roomy = window.matchMedia('(min-width: ' + ROOMY_WIDTH + 'px)').matches;
  var storedSize = Number(setting(SETTING_SIZE));
  var textSize = TEXT_SIZES.indexOf(storedSize) >= 0 ? storedSize : (roomy ? 18 : 16);

  var smaller = document.getElementById('smaller');
  var larger = document.getElementById('larger');
  function showTextSize() {
    var at = TEXT_SIZES.indexOf(textSize);
    smaller.disabled = at <= 0;
    larger.disabled = at >= TEXT_SIZES.length - 1;
    view.style.setProperty('--text-size', textSize + 'px');
    fitScreen();
  }
  function stepTextSize(step) {
    var at = TEXT_SIZES.indexOf(textSize) + step;
    if (at >= 0 && at < TEXT_SIZES.length) {
      textSize = TEXT_SIZES[at];
      keepSetting(SETTING_SIZE, String(textSize));
      showTextSize();
    }
  }
  smaller.addEventListener('click', function () { stepTextSize(-1); });
  larger.addEventListener('click', function () { stepTextSize(1); });

  // The game asks for the speed at each passage: a new choice holds from the
  // next one.
  var speedButtons = document.querySelectorAll('[data-speed]');
  function showSpeed() {
    for (var i = 0; i < speedButtons.length; ++i) {
      speedButtons[i].setAttribute('aria-pressed', String(speedButtons[i].dataset.speed === speed));
    }
  }
  for (var i = 0; i < speedButtons.length; ++i) {
    speedButtons[i].addEventListener('click', function (event) {
      speed = event.currentTarget.dataset.speed;
      keepSetting(SETTING_SPEED, speed);
      showSpeed();
    });
  }

  // ---- The story, as text ----

  var screen = null;         // the screen since the last clear, in the log
  var clearHeld = true;      // the next thing shown starts a fresh screen
  var passage = null;        // the passage being shown, not yet in the log
  var titleShown = null;     // the title's drawing on the current screen
  var decoder = new TextDecoder();

  // The title's instructions, said as sentences: a screen reader does not
  // shout.
  function sentence(line) {
    return line.replace(/!$/, '.');
  }
  function titleWords() {
    return 'Tallowmere. The title: a small fish drawn in text ' +
        (reducedMotion ? 'rests' : 'swims back and forth') + ' under the name. ' +
        (touchScreen ? 'Tap the story or press Send to start playing.' : sentence(told.titleStart)) +
        ' ' + sentence(told.titleTips);
  }

  function freshScreen(forTitle) {
    if (!clearHeld && screen) {
      return;
    }
    clearHeld = false;
    if (screen && screen.childNodes.length === 0) {
      return;
    }
    // The title's frames each come on a cleared screen: they draw over one
    // another, as on a terminal, and only the last stays in the story.
    if (forTitle && titleShown) {
      return;
    }
    titleShown = null;
    screen = document.createElement('section');
    screen.className = 'screen';
    story.appendChild(screen);
  }

  function addText(text) {
    freshScreen(false);
    if (!passage) {
      passage = document.createElement('div');
      passage.className = 'passage';
      passage.appendChild(document.createTextNode(''));
      typing.appendChild(passage);
    }
    passage.firstChild.appendData(text);
  }

  // A passage joins the story's log once it is complete: a screen reader
  // hears it once, whole, and never a passage half typed.
  function endPassage() {
    if (passage) {
      freshScreen(false);
      screen.appendChild(passage);
      passage = null;
    }
  }

  function showTitle(frame) {
    endPassage();
    freshScreen(true);
    // The picture (the name and the fish, down to the frame's first empty
    // row; the words below it wrap) sets the title's size: its widest row in
    // any frame so far, so that the size never changes as the fish swims.
    var rows = frame.split('\n');
    var pictureRows = rows.indexOf('') > 0 ? rows.slice(0, rows.indexOf('')) : rows;
    var columns = Math.max.apply(null, pictureRows.map(function (row) { return row.length; }));
    if (!titleShown) {
      // The title told in words, as text of the log: a screen reader says a
      // text that joins a log, where it may pass over a picture's name. The
      // fish's frames are never read out.
      var words = document.createElement('p');
      words.className = 'title-words unseen';
      words.textContent = titleWords();
      screen.appendChild(words);
      titleShown = document.createElement('pre');
      titleShown.className = 'title';
      titleShown.setAttribute('aria-hidden', 'true');
      titleShown.textContent = frame;
      screen.appendChild(titleShown);
      // What keeps the game for later visits waits until the browser has
      // drawn the title: the offline copy fetches every file of the page
      // again and starts a worker.
      setTimeout(keepForLater, KEEPING_AFTER_MS);
      takeKeyboard();
    } else {
      titleShown.textContent = frame;
    }
    if (columns > Number(titleShown.style.getPropertyValue('--columns') || 0)) {
      titleShown.style.setProperty('--columns', String(columns));
    }
    Module.titleFrames = (Module.titleFrames || 0) + 1;
  }

  // What the game waits for: '' (nothing: it is telling the story), 'key',
  // 'enter' or 'line'.
  var waiting = '';
  var promptText = '';
  function waitFor(what, prompt) {
    endPassage();
    waiting = what;
    promptText = prompt || '';
    promptShown.textContent = promptText;
    lineField.placeholder = what === 'key' ? (touchScreen ? 'Tap here or Send to start' : 'Press any key to start')
                          : what === 'enter' ? (touchScreen ? 'Tap or Send to go on' : 'Press a key to go on')
                          : '';
  }

  // The player's command, after its prompt, as a terminal shows it: in the
  // story for the eye and for reading again, but never read back as news.
  function showEntered(text) {
    var wasLine = waiting === 'line';
    waiting = '';
    lineField.placeholder = '';
    if (!wasLine) {
      return;
    }
    freshScreen(false);
    var command = document.createElement('div');
    command.className = 'command';
    command.setAttribute('aria-live', 'off');
    command.textContent = promptText + text.replace(/\n$/, '');
    screen.appendChild(command);
    promptShown.textContent = '';
  }

  // A fresh screen starts at the top of the view, with what came before
  // above it; once the screen is full, the newest line stays in view.
  function fitScreen() {
    if (!screen) {
      return;
    }
    var viewTop = view.getBoundingClientRect().top - view.scrollTop;
    var top = Math.ceil(screen.getBoundingClientRect().top - viewTop);
    var bottom = Math.ceil(lineForm.getBoundingClientRect().bottom - viewTop);
    // Room enough below the input line for the screen's top to reach the
    // view's top, rounding included.
    var room = view.clientHeight - (bottom - top);
    roomBelow.style.height = Math.max(0, room) + 'px';
    view.scrollTop = Math.max(top, bottom + 6 - view.clientHeight);
  }

  // Once a frame at most, just before it is drawn: the page is laid out
  // once for everything the game sent in that time, not once for each
  // character typed out.
  var fitting = false;
  function fitScreenSoon() {
    if (!fitting) {
      fitting = true;
      requestAnimationFrame(function () {
        fitting = false;
        fitScreen();
      });
    }
  }

  // The input line has the keyboard from the title on, so that a screen
  // reader starts there too rather than reading the whole page aloud; a
  // player who has moved the focus already keeps it. A phone's keyboard
  // comes up only when the player taps the field.
  function takeKeyboard() {
    if (touchScreen) {
      return;
    }
    requestAnimationFrame(function () {
      if (!document.activeElement || document.activeElement === document.body) {
        lineField.focus({preventScroll: true});
      }
    });
  }

  function clearScreen() {
    endPassage();
    clearHeld = true;
  }

  // The game is over: the page offers to play again.
  function endGame() {
    endPassage();
    gameOver = true;
    waiting = '';
    lineForm.hidden = true;
    ending.hidden = false;
    fitScreen();
    document.getElementById('again').focus();
  }

  // What the page does with each kind of value the game sends, by the
  // game's name for it; a kind the page does not show has none.
  var SHOWN_AS = {
    TEXT: addText,
    TYPED: addText,
    LINE_END: function () { addText('\n'); },
    SOFT_LINE_END: function () { addText(' '); },
    CLEAR: clearScreen,
    GAME_COLOURS: clearScreen,
    TITLE_FRAME: showTitle,
    PASSAGE_END: endPassage,
    KEY_WANTED: function () { waitFor('key'); },
    ENTER_WANTED: function () { waitFor('enter'); },
    LINE_WANTED: function (text) { waitFor('line', text); },
    ENTERED: showEntered,
    GAME_OVER: endGame,
  };
  // The same, by the number the game gives each kind.
  var shownAs = [];

  function showValues(bytes) {
    var at = 0;
    var data = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    while (at < bytes.length) {
      var show = shownAs[bytes[at]];
      var size = data.getUint32(at + 1, true);
      var text = size > 0 ? decoder.decode(bytes.subarray(at + 5, at + 5 + size), {stream: true}) : '';
      at += 5 + size;
      if (show) {
        show(text);
      }
    }
    fitScreenSoon();
  }

  // Each kind the page shows comes as the game's name for it and its number.
  function takeGameKind(name, number) {
    shownAs[number] = SHOWN_AS[name];
  }

  // ---- The one input line ----

  // What was sent and the game has not taken yet, as bytes: lines, each
  // ended by its Enter.
  var sentBytes = [];
  var history = [];
  var historyAt = 0;
  var draft = '';

  function send(text) {
    var bytes = new TextEncoder().encode(text);
    for (var i = 0; i < bytes.length; ++i) {
      sentBytes.push(bytes[i]);
    }
    if (Module.wakeReader) {
      Module.wakeReader();
    }
  }

  // A wait for a key or for Enter is answered by one Enter; what is typed in
  // the field stays there for the next line the game reads.
  function answerWait() {
    if (waiting === 'key' || waiting === 'enter') {
      if (sentBytes.length === 0) {
        send('\n');
      }
      return true;
    }
    return false;
  }

  lineForm.addEventListener('submit', function (event) {
    event.preventDefault();
    if (gameOver || answerWait()) {
      return;
    }
    // A line sent while a passage is still typed out waits, in order, for
    // the game's next read.
    var line = lineField.value;
    if (line.length > 0 && history[history.length - 1] !== line) {
      history.push(line);
      if (history.length > told.linesRecalled) {
        history.shift();
      }
    }
    historyAt = history.length;
    draft = '';
    lineField.value = '';
    send(line + '\n');
  });

  function isKeyForWait(event) {
    return !event.ctrlKey && !event.metaKey && !event.altKey &&
           (event.key.length === 1 || event.key === 'Enter');
  }

  lineField.addEventListener('keydown', function (event) {
    if ((waiting === 'key' || waiting === 'enter') && isKeyForWait(event)) {
      event.preventDefault();
      answerWait();
      return;
    }
    // Up and Down walk the lines entered in this visit; Down past the
    // newest brings back the line being typed.
    if (event.key === 'ArrowUp' || event.key === 'ArrowDown') {
      var step = event.key === 'ArrowUp' ? -1 : 1;
      var next = historyAt + step;
      if (next < 0 || next > history.length) {
        return;
      }
      event.preventDefault();
      if (historyAt === history.length) {
        draft = lineField.value;
      }
      historyAt = next;
      lineField.value = next === history.length ? draft : history[next];
      lineField.setSelectionRange(lineField.value.length, lineField.value.length);
    }
  });

  // A printable key pressed anywhere outside a control goes to the field
  // (or answers a wait for a key).
  document.addEventListener('keydown', function (event) {
    var target = event.target;
    if (gameOver || event.defaultPrevented || target.closest('input, button, textarea, select, a')) {
      return;
    }
    if (!isKeyForWait(event)) {
      return;
    }
    if (answerWait()) {
      event.preventDefault();
      return;
    }
    if (event.key.length === 1) {
      event.preventDefault();
      lineField.value += event.key;
    }
    lineField.focus();
  });

  // A tap on the story answers a wait for a key or for Enter.
  view.addEventListener('click', function (event) {
    if (gameOver || event.target.closest('input, button')) {
      return;
    }
    if (!answerWait() && waiting === 'line' && !window.getSelection().toString()) {
      lineField.focus();
    }
  });

  // ---- The transcript of this visit ----

  document.getElementById('save').addEventListener('click', function () {
    var text;
    try {
      text = FS.readFile(told.transcriptFile, {encoding: 'utf8'});
    } catch (e) {
      sayTrouble('There is no transcript to save yet: the game has not started.');
      return;
    }
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], {type: 'text/plain;charset=utf-8'}));
    link.download = 'tallowmere-transcript.txt';
    document.body.appendChild(link);
    link.click();
    document.body.removeChild(link);
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
  });

  // ---- Kept for later visits ----

  function keepForLater() {
    // Asked once: a browser short of space then keeps the player's progress.
    if (navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().then(function (kept) { Module.storagePersisted = kept; },
                                       function () { Module.storagePersisted = false; });
    }
    registerOfflineCopy();
  }

  // Once the game is running, every file of this version is in hand; from
  // then on the service worker keeps them for visits without a network.
  var registered = false;
  function registerOfflineCopy() {
    if (registered || !('serviceWorker' in navigator) || !window.isSecureContext) {
      return;
    }
    registered = true;
    // A newer version found at this visit was fetched whole beside this
    // one: it takes over now that this page has every file it needs, and
    // serves the next visit.
    function replaceWhenFetched(worker) {
      if (!worker) {
        return;
      }
      var replace = function () {
        if (worker.state === 'installed') {
          worker.postMessage('replace');
        }
      };
      replace();
      worker.addEventListener('statechange', replace);
    }
    navigator.serviceWorker.register('sw.js').then(function (registration) {
      replaceWhenFetched(registration.waiting || registration.installing);
      registration.addEventListener('updatefound', function () {
        replaceWhenFetched(registration.installing);
      });
    }).catch(function () {
      // The game plays on; only the offline copy is missing.
    });
  }

  // ---- The game ----

  // The module the page's head started, completed with what the game asks
  // of the page.
  var Module = window.Module;
  Object.assign(Module, {
    stoppedWithError: stoppedWithError,
    sentBytes: sentBytes,
    wakeReader: null,
    showValues: showValues,
    takeGameKind: takeGameKind,
    takeGameConstants: function (constants) { told = constants; },
    waiting: function () { return waiting; },
    chosenSpeed: function () { return SPEEDS.indexOf(speed); },
    stillTitle: reducedMotion,
    // The browser would not give the game a folder that lasts: said before
    // play, so nobody loses progress without being told.
    onProgressNotKept: function () {
      document.getElementById('storage-notice').hidden = false;
    },
  });

  document.getElementById('again').addEventListener('click', function () {
    window.location.reload();
  });
  window.addEventListener('resize', fitScreen);

  showSpeed();
  showTextSize();
  if (!Module.pageReady) {
    gameOver = true;
    sayTrouble('This browser cannot run the game: it has no WebAssembly, or it is turned off. ' +
               'Try a current Firefox, Chrome, Edge or Safari, or turn WebAssembly on.');
    return;
  }
  Module.pageReady();
})();
