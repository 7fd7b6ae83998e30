// The page around the game: the terminal widget sized to the window, the keys
// and lines it hands the game, the player's settings, what a screen reader
// hears, and what the page says before play and once the game is over.
'use strict';

(function () {
  var AQUA = '#047b7d'; // deep enough for 5:1 with bright white
  var BRIGHT_WHITE = '#ffffff';
  var FONT = '"DejaVu Sans Mono", "Courier New", monospace';
  var ESCAPE = 27;
  var ENTER = 13;
  // Text sizes the player can step through, in CSS pixels. The page opens at
  // 18 where the game's 100-character lines fit, else at 16: never smaller
  // unless the player asks for it.
  var TEXT_SIZES = [12, 14, 16, 18, 20, 22, 24, 28, 32];
  var ROOMY_SIZE = 18;
  var PHONE_SIZE = 16;
  var GAME_COLUMNS = 100;
  var SPEEDS = ['normal', 'fast', 'instant'];
  // The screen's padding on each side, in CSS pixels (see index.html).
  var SCREEN_PADDING = 6;
  // After this long without output, what the game wrote is read out even if
  // it does not wait for the player: a passage followed by a pause.
  var QUIET_MS = 1500;
  // Passages the live region keeps for a screen reader's review.
  var SPOKEN_KEPT = 40;
  var SETTING_SIZE = 'tallowmere.textSize';
  var SETTING_SPEED = 'tallowmere.speed';

  var screen = document.getElementById('screen');
  var ending = document.getElementById('ending');
  var spoken = document.getElementById('spoken');
  var lineForm = document.getElementById('line-form');
  var lineField = document.getElementById('line');
  var titleWords = document.getElementById('title-words');

  var reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)').matches;
  var touchScreen = window.matchMedia('(any-pointer: coarse)').matches || navigator.maxTouchPoints > 0;

  // The player's settings, kept by the browser. A browser that refuses
  // storage still plays, with the settings of this visit only.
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

  // Less motion asked of the browser means the whole passage at once; the
  // player's own choice wins over it.
  var speed = SPEEDS.indexOf(setting(SETTING_SPEED)) >= 0 ? setting(SETTING_SPEED)
                                                          : (reducedMotion ? 'instant' : 'normal');

  var terminal = new Terminal({
    convertEol: true, // the game ends its lines with a bare newline
    cursorBlink: false,
    fontFamily: FONT,
    fontSize: PHONE_SIZE,
    theme: {
      background: AQUA,
      foreground: BRIGHT_WHITE,
      cursor: BRIGHT_WHITE,
      cyan: AQUA,
      brightWhite: BRIGHT_WHITE,
    },
  });
  terminal.open(screen);
  // The rows are drawn for the eye; the live region below speaks for them.
  terminal.element.querySelector('.xterm-screen').setAttribute('aria-hidden', 'true');

  // The size of one character cell per pixel of font size, measured on the
  // page's own font, for the first fit before the widget has measured.
  function cellPerPixel() {
    var probe = document.createElement('span');
    probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre;line-height:normal;' +
        'font-size:100px;font-family:' + FONT;
    probe.textContent = 'MMMMMMMMMM';
    document.body.appendChild(probe);
    var box = probe.getBoundingClientRect();
    document.body.removeChild(probe);
    return {width: box.width / 1000, height: box.height / 100};
  }

  // The widget's own cell in CSS pixels, as it lays out its rows.
  function widgetCell() {
    var dimensions = terminal._core && terminal._core._renderService &&
                     terminal._core._renderService.dimensions;
    if (dimensions && dimensions.css.cell.width > 0 && dimensions.css.cell.height > 0) {
      return dimensions.css.cell;
    }
    var cell = cellPerPixel();
    var size = terminal.options.fontSize;
    return {width: cell.width * size, height: Math.ceil(cell.height * size)};
  }

  var storedSize = Number(setting(SETTING_SIZE));
  var textSize = TEXT_SIZES.indexOf(storedSize) >= 0 ? storedSize
      : ((screen.clientWidth - 2 * SCREEN_PADDING) >= (GAME_COLUMNS + 1) * cellPerPixel().width * ROOMY_SIZE
             ? ROOMY_SIZE : PHONE_SIZE);

  // As many columns and rows as the window holds at the chosen size; the
  // game breaks its lines to the columns, and the newest rows stay in view.
  function fitToWindow() {
    if (terminal.options.fontSize !== textSize) {
      terminal.options.fontSize = textSize;
    }
    var cell = widgetCell();
    var width = screen.clientWidth - 2 * SCREEN_PADDING;
    var height = screen.clientHeight - 2 * SCREEN_PADDING;
    var columns = Math.max(20, Math.floor(width / cell.width));
    var rows = Math.max(4, Math.floor(height / cell.height));
    if (columns !== terminal.cols || rows !== terminal.rows) {
      terminal.resize(columns, rows);
    }
    terminal.scrollToBottom();
  }

  // ---- What a screen reader hears ----

  // The game's output is gathered here and read out whole: when the game
  // waits for the player, before a clear, after a quiet spell, and at the end.
  // What the game writes while it reads a line is the player's own typing,
  // echoed, and is never read back. The title is told in words of its own.
  var listener = {
    pending: '',
    reading: false,      // the game is taking a line: its output is echo
    enterTaken: false,   // the line has ended: its echo ends at the next newline
    titleShowing: true,  // until the game first reads
    titleTold: false,
    quietTimer: 0,
  };
  var decoder = new TextDecoder();

  function speak(text) {
    var passage = document.createElement('p');
    passage.textContent = text;
    spoken.appendChild(passage);
    while (spoken.childNodes.length > SPOKEN_KEPT) {
      spoken.removeChild(spoken.firstChild);
    }
  }

  function speakPending() {
    window.clearTimeout(listener.quietTimer);
    var lines = listener.pending.split('\n');
    listener.pending = '';
    // The prompt alone says nothing a listener needs: the field is theirs.
    while (lines.length > 0 && /^\s*>?\s*$/.test(lines[lines.length - 1])) {
      lines.pop();
    }
    var text = lines.join(' ').replace(/\s+/g, ' ').trim();
    if (text.length > 0) {
      speak(text);
    }
  }

  function titleText() {
    return 'Tallowmere. The title: a small fish drawn in text ' +
        (stillTitle() ? 'rests' : 'swims back and forth') + ' under the name. ' +
        (touchScreen ? 'Tap the story or press Send to start playing.'
                     : 'Press any key, then Enter, to start playing.') +
        ' Type "help me" during the game if you need tips.';
  }

  function stillTitle() {
    return reducedMotion;
  }

  function gameStartsReading() {
    if (listener.reading) {
      return;
    }
    listener.reading = true;
    listener.enterTaken = false;
    if (listener.titleShowing) {
      listener.titleShowing = false;
      listener.pending = '';
      titleWords.hidden = true;
      return;
    }
    speakPending();
  }

  function heard(text) {
    // The game's few escape sequences: colours, and the clear.
    var parts = text.replace(/\r/g, '').split(/(\x1b\[[0-9;?]*[A-Za-z])/);
    for (var i = 0; i < parts.length; ++i) {
      var part = parts[i];
      if (part.charCodeAt(0) === ESCAPE) {
        if (part === '\x1b[2J') {
          if (listener.titleShowing) {
            listener.pending = '';
          } else {
            speakPending();
          }
        }
        continue;
      }
      if (listener.reading) {
        var lineEnd = listener.enterTaken ? part.indexOf('\n') : -1;
        if (lineEnd < 0) {
          continue; // echo
        }
        listener.reading = false;
        part = part.slice(lineEnd + 1);
      }
      listener.pending += part;
    }
    if (listener.titleShowing) {
      if (!listener.titleTold && listener.pending.indexOf('TALLOWMERE') >= 0) {
        listener.titleTold = true;
        speak(titleText());
      }
      return;
    }
    window.clearTimeout(listener.quietTimer);
    listener.quietTimer = window.setTimeout(speakPending, QUIET_MS);
  }

  // Everything the game shows passes here on its way to the widget.
  var showOnWidget = terminal.write.bind(terminal);
  terminal.write = function (data, done) {
    heard(typeof data === 'string' ? data : decoder.decode(data, {stream: true}));
    showOnWidget(data, done);
  };

  // ---- The one input queue ----

  // Bytes typed but not yet taken by the game. The game takes them one at a
  // time when it reads a line; a byte taken is a read under way.
  var typedBytes = [];
  typedBytes.shift = function () {
    gameStartsReading();
    var byte = Array.prototype.shift.call(this);
    if (byte === ENTER) {
      listener.enterTaken = true;
    }
    return byte;
  };

  var wakeReader = null;
  var Module = {
    terminal: terminal,
    typedBytes: typedBytes,
    arguments: ['--speed', speed],
    onGameOver: function () {
      speakPending();
      ending.hidden = false;
      speak(document.getElementById('ending-text').textContent);
      lineForm.hidden = true;
      fitToWindow();
      document.getElementById('again').focus();
    },
    onAbort: function () {
      document.getElementById('ending-text').textContent =
          'The game could not start in this browser. Is the page served over HTTP?';
      ending.hidden = false;
    },
    // The browser would not give the game a folder that lasts: said before
    // play, so nobody loses progress without being told.
    onProgressNotKept: function () {
      var notice = document.getElementById('storage-notice');
      notice.hidden = false;
      speak(notice.textContent.replace(/\s+/g, ' ').trim());
      fitToWindow();
    },
    stillTitle: stillTitle(),
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
  };
  // Set while the game waits for a key; called when one arrives.
  Object.defineProperty(Module, 'wakeReader', {
    get: function () { return wakeReader; },
    set: function (resolve) {
      if (resolve) {
        gameStartsReading();
      }
      wakeReader = resolve;
    },
  });
  window.Module = Module;

  function typeIntoGame(data) {
    // A pasted line ending in CR LF is one Enter, not two.
    var bytes = new TextEncoder().encode(data.replace(/\r\n?/g, '\r'));
    for (var i = 0; i < bytes.length; ++i) {
      typedBytes.push(bytes[i]);
    }
    if (Module.wakeReader) {
      Module.wakeReader();
    }
  }

  // Every key goes to the game's line editor, the sequences of the arrow,
  // Home, End and Delete keys included (any other key's sequence it takes
  // and ignores); each is a key for the title's key test too.
  terminal.onData(typeIntoGame);

  // ---- Phones and tablets ----

  // A real field under the story: phone keyboards type into it reliably, and
  // each line goes to the game as its keys and Enter, as if typed on the widget.
  var titleTapped = false;
  if (touchScreen) {
    lineForm.hidden = false;
    // The widget's own hidden field would open the keyboard for nothing.
    terminal.textarea.setAttribute('inputmode', 'none');
  }
  lineForm.addEventListener('submit', function (event) {
    event.preventDefault();
    typeIntoGame(lineField.value + '\r');
    lineField.value = '';
    lineField.focus();
  });
  screen.addEventListener('click', function () {
    // A tap on the title is the key that starts the game, Enter included.
    if (listener.titleShowing && !titleTapped) {
      titleTapped = true;
      typeIntoGame('\r');
    }
    if (touchScreen) {
      lineField.focus();
    } else {
      terminal.focus();
    }
  });

  // When the on-screen keyboard opens, the page shrinks to what is still
  // visible, so the prompt and the last lines stay above the keyboard.
  // A pinch zoom also shrinks what is visible, but the player then looks
  // at part of the page on purpose: the page keeps its size.
  function fitToVisibleArea() {
    var visible = window.visualViewport;
    var zoomed = !visible || visible.scale > 1.01;
    document.querySelector('main').style.height = zoomed ? '' : visible.height + 'px';
    window.scrollTo(0, 0);
    fitToWindow();
  }
  if (touchScreen && window.visualViewport) {
    window.visualViewport.addEventListener('resize', fitToVisibleArea);
  }

  // ---- Settings ----

  var smaller = document.getElementById('smaller');
  var larger = document.getElementById('larger');
  function showTextSize() {
    var at = TEXT_SIZES.indexOf(textSize);
    smaller.disabled = at <= 0;
    larger.disabled = at >= TEXT_SIZES.length - 1;
    fitToWindow();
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

  // The game takes its speed when it starts, as on its command line: a new
  // choice holds from the next visit or reload, and the page says so.
  var speedButtons = document.querySelectorAll('[data-speed]');
  function showSpeed(chosen) {
    for (var i = 0; i < speedButtons.length; ++i) {
      var button = speedButtons[i];
      button.setAttribute('aria-pressed', String(button.dataset.speed === chosen));
    }
    document.getElementById('speed-note').hidden = chosen === speed;
  }
  for (var i = 0; i < speedButtons.length; ++i) {
    speedButtons[i].addEventListener('click', function (event) {
      var chosen = event.currentTarget.dataset.speed;
      keepSetting(SETTING_SPEED, chosen);
      showSpeed(chosen);
    });
  }

  // ---- Progress that lasts ----

  // Asked once: a browser short of space then keeps the player's progress.
  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persist().then(function (kept) { Module.storagePersisted = kept; },
                                     function () { Module.storagePersisted = false; });
  }

  document.getElementById('again').addEventListener('click', function () {
    window.location.reload();
  });
  window.addEventListener('resize', fitToWindow);
  // The title in words, for a reader who comes to the page while it shows.
  titleWords.textContent = titleText();
  showSpeed(speed);
  showTextSize();
  if (touchScreen) {
    fitToVisibleArea();
  } else {
    terminal.focus();
  }
})();
