// The preview page's script and style sheet, kept apart from the code that
// assembles the page so that each reads as what it is.
#include "preview_page.h"

namespace orvotool {

// Builds the samples, compares their computed values and writes the result.
// Everything happens synchronously while the page loads, so that a browser
// that prints the document after its load event sees the finished result.
const char *const previewScript = R"js('use strict';
(function () {
  var errors = [];
  window.addEventListener('error', function (event) { errors.push(String(event.message)); });

  var data = JSON.parse(document.getElementById('orvocss-data').textContent);
  var properties = data.properties;
  var SAMPLE_TEXT = 'The quick brown fox jumps over the lazy dog.';
  // Elements that must not receive text: void elements, and those whose
  // text would become a script or a style sheet of its own.
  var NO_TEXT = new Set(['area', 'base', 'br', 'col', 'embed', 'hr', 'img', 'input', 'link', 'meta', 'param',
    'source', 'track', 'wbr', 'script', 'style', 'template', 'textarea', 'title', 'iframe', 'object', 'noscript',
    'noembed', 'noframes', 'xmp', 'plaintext', 'frame', 'frameset', 'svg', 'math']);

  // One parsed sheet shared by every shadow root that shows it.
  function makeSheet(text) {
    if (typeof CSSStyleSheet === 'function' && 'replaceSync' in CSSStyleSheet.prototype &&
        typeof ShadowRoot !== 'undefined' && 'adoptedStyleSheets' in ShadowRoot.prototype) {
      try {
        var sheet = new CSSStyleSheet();
        sheet.replaceSync(text);
        rootToHost(sheet.cssRules);
        return { sheet: sheet };
      } catch (e) { /* fall back to a style element per root */ }
    }
    return { text: text };
  }

  // In a shadow root ":root" matches nothing; ":host" is the element that
  // holds the root, so the custom properties and inherited values that a
  // sheet sets on ":root" reach the samples as they reach a page's elements.
  function rootToHost(rules) {
    for (var i = 0; i < rules.length; ++i) {
      var rule = rules[i];
      if (typeof rule.selectorText === 'string' && rule.selectorText.indexOf(':root') >= 0)
        rule.selectorText = rule.selectorText.replace(/:root(?![\w-])/g, ':host');
      if (rule.cssRules) rootToHost(rule.cssRules);
    }
  }

  function isolate(host, sheet) {
    var root = host.attachShadow({ mode: 'open' });
    if (sheet && sheet.sheet) {
      root.adoptedStyleSheets = [sheet.sheet];
    } else if (sheet) {
      var style = document.createElement('style');
      style.textContent = sheet.text;
      root.appendChild(style);
      if (style.sheet) rootToHost(style.sheet.cssRules);
    }
    return root;
  }

  // The nested elements of a sample chain inside an html and a body element,
  // as in a page (unless the chain names them); gives the innermost.
  function buildChain(root, chain, withNames) {
    var parent = root, element = null;
    var first = chain[0].tag;
    if (first !== 'html') {
      parent = root.appendChild(document.createElement('html'));
      if (first !== 'body') parent = parent.appendChild(document.createElement('body'));
    }
    chain.forEach(function (link) {
      element = document.createElement(link.tag || 'div');
      if (withNames) {
        link.classes.forEach(function (name) {
          try { element.classList.add(name); } catch (e) { /* a class no element can carry */ }
        });
        if (link.id) element.id = link.id;
      }
      parent.appendChild(element);
      parent = element;
    });
    if (!NO_TEXT.has(element.localName)) element.textContent = SAMPLE_TEXT;
    return element;
  }

  var colourKeys = new Map();
  var canvas = null;
  function canvasColour(value) {
    if (!canvas) {
      var c = document.createElement('canvas');
      c.width = c.height = 1;
      canvas = c.getContext('2d', { willReadFrequently: true });
    }
    if (!canvas) return null;
    canvas.clearRect(0, 0, 1, 1);
    canvas.fillStyle = '#000';
    canvas.fillStyle = value;
    canvas.fillRect(0, 0, 1, 1);
    var d = canvas.getImageData(0, 0, 1, 1).data;
    return [d[0], d[1], d[2], d[3] / 255];
  }
  // Colours compare as RGB; a fully transparent colour is one value.
  function colourKey(value) {
    var key = colourKeys.get(value);
    if (key !== undefined) return key;
    var m = /^rgba?\(\s*([\d.]+)[,\s]+([\d.]+)[,\s]+([\d.]+)(?:\s*[,\/]\s*([\d.]+)(%?))?\s*\)$/.exec(value);
    var rgba = m ? [Math.round(+m[1]), Math.round(+m[2]), Math.round(+m[3]),
                    m[4] === undefined ? 1 : (m[5] ? m[4] / 100 : +m[4])]
                 : canvasColour(value);
    if (!rgba) key = value;
    else if (rgba[3] === 0) key = 'transparent';
    else if (rgba[3] >= 1) key = 'rgb(' + rgba.slice(0, 3).join(', ') + ')';
    else key = 'rgba(' + rgba.slice(0, 3).join(', ') + ', ' + rgba[3].toFixed(2) + ')';
    colourKeys.set(value, key);
    return key;
  }
  function familyKey(value) {
    return value.split(',').map(function (f) { return f.trim().replace(/^["']|["']$/g, '').toLowerCase(); }).join(',');
  }
  // What a reader sees of font-family is the face the browser picks from
  // the list, not the list. Two families count as the same when a canvas
  // measures the same widths for a few test strings in either, drawn at
  // one size and in the weight and style of the element that the original
  // sheet styles: then the same face (of the fonts installed on this
  // machine) renders both. The size, weight and style are compared as
  // properties of their own.
  var FACE_TESTS = ['The quick brown fox jumps over the lazy dog.', 'iIl1|!.,;: WMmw@%&', '0123456789 ABCDEFGHOQR'];
  var faceWidths = new Map();
  var faceCanvas = null;
  function faceKey(family, weightAndStyle) {
    var font = weightAndStyle + ' 40px ' + family;
    var key = faceWidths.get(font);
    if (key !== undefined) return key;
    if (!faceCanvas) faceCanvas = document.createElement('canvas').getContext('2d');
    key = null;
    if (faceCanvas) {
      faceCanvas.font = '1px orvocss-unset';
      faceCanvas.font = font;
      // A font the canvas cannot parse leaves the previous one in place.
      if (faceCanvas.font !== '1px orvocss-unset')
        key = FACE_TESTS.map(function (t) { return faceCanvas.measureText(t).width.toFixed(3); }).join(' ');
    }
    faceWidths.set(font, key);
    return key;
  }
  function sameFace(a, b, weightAndStyle) {
    if (familyKey(a) === familyKey(b)) return true;
    var ka = faceKey(a, weightAndStyle), kb = faceKey(b, weightAndStyle);
    return ka !== null && ka === kb;
  }
  function lengths(value) {
    var numbers = [];
    var rest = value.replace(/(-?(?:\d+\.?\d*|\.\d+)(?:e[+-]?\d+)?)px/gi, function (all, n) {
      numbers.push(parseFloat(n));
      return '#px';
    });
    return { rest: rest, numbers: numbers };
  }
  // The samples are left-to-right text.
  var TEXT_ALIGN = { start: 'left', end: 'right', '-webkit-left': 'left', '-webkit-right': 'right' };
  function sameValue(property, a, b, weightAndStyle) {
    if (a === b) return true;
    if (property === 'text-align') return (TEXT_ALIGN[a] || a) === (TEXT_ALIGN[b] || b);
    if (/color$/.test(property)) return colourKey(a) === colourKey(b);
    if (property === 'font-family') return sameFace(a, b, weightAndStyle);
    var la = lengths(a), lb = lengths(b);
    if (!la.numbers.length || la.rest !== lb.rest || la.numbers.length !== lb.numbers.length) return false;
    return la.numbers.every(function (n, i) { return Math.abs(n - lb.numbers[i]) <= 0.5; });
  }

  function element(tag, className, text) {
    var e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  // Every sample first, then every computed value: the browser works out
  // the styles once for the whole page.
  var original = makeSheet(data.original), roundTrip = makeSheet(data.roundTrip);
  var pairsBox = document.getElementById('pairs');
  var baselineBox = element('div', 'baseline');
  baselineBox.setAttribute('aria-hidden', 'true');
  document.body.appendChild(baselineBox);
  var baselines = new Map();
  var rows = [];
  var unshowable = data.unshowable.slice();
  data.samples.forEach(function (sample) {
    try {
      var row = element('section', 'pair');
      row.appendChild(element('h2', null, sample.name));
      var sides = element('div', 'sides');
      function side(label, sheet) {
        var figure = element('figure', 'side');
        figure.appendChild(element('figcaption', null, label));
        var host = element('div', 'sample');
        figure.appendChild(host);
        sides.appendChild(figure);
        return buildChain(isolate(host, sheet), sample.chain, true);
      }
      var a = side('original', original);
      var b = side('round trip', roundTrip);
      var key = sample.chain.map(function (link) { return link.tag || 'div'; }).join(' ');
      var base = baselines.get(key);
      if (!base) {
        var host = element('div', 'sample');
        baselineBox.appendChild(host);
        base = buildChain(isolate(host, null), sample.chain, false);
        baselines.set(key, base);
      }
      row.appendChild(sides);
      pairsBox.appendChild(row);
      rows.push({ name: sample.name, row: row, original: a, roundTrip: b, base: base });
    } catch (e) {
      if (row && row.parentNode) row.parentNode.removeChild(row);
      unshowable.push({ name: sample.name, reason: 'the browser cannot build the sample (' + e.message + ')' });
    }
  });

  var tally = {};
  properties.forEach(function (p) { tally[p] = { property: p, counted: 0, kept: 0, lost: 0, added: 0 }; });
  var counted = 0, kept = 0, added = 0;
  var styles = rows.map(function (r) {
    var so = getComputedStyle(r.original), st = getComputedStyle(r.roundTrip), sb = getComputedStyle(r.base);
    var style = { name: r.name, pairs: 0, kept: 0, differences: [], rounded: [] };
    var weightAndStyle = so.getPropertyValue('font-style') + ' ' + so.getPropertyValue('font-weight');
    properties.forEach(function (p) {
      // A border's style and colour show only where the border has a width
      // (its computed width is 0 while the style is none).
      var side = /^border-(\w+)-(?:color|style)$/.exec(p);
      if (side && parseFloat(so.getPropertyValue('border-' + side[1] + '-width')) === 0 &&
          parseFloat(st.getPropertyValue('border-' + side[1] + '-width')) === 0) return;
      var o = so.getPropertyValue(p), t = st.getPropertyValue(p), b = sb.getPropertyValue(p);
      var sets = !sameValue(p, o, b, weightAndStyle), same = sameValue(p, o, t, weightAndStyle);
      if (sets) {
        ++counted; ++tally[p].counted; ++style.pairs;
        if (same) { ++kept; ++tally[p].kept; ++style.kept; } else { ++tally[p].lost; }
        if (same && o !== t) style.rounded.push({ property: p, original: o, roundTrip: t });
      } else if (!same) {
        ++added; ++tally[p].added;
      }
      if (!same) style.differences.push({ property: p, original: o, roundTrip: t, counted: sets });
    });
    return style;
  });
  var percent = counted ? Math.floor(100 * kept / counted) : 100;
  var byLoss = properties.map(function (p) { return tally[p]; })
    .sort(function (x, y) { return y.lost - x.lost || (x.property < y.property ? -1 : x.property > y.property ? 1 : 0); });

  // What the page shows.
  rows.forEach(function (r, i) {
    var style = styles[i];
    if (!style.differences.length) {
      r.row.appendChild(element('p', 'same', style.pairs ? 'no differences (' + style.pairs + ' pairs kept)'
                                                          : 'no differences'));
      return;
    }
    var list = element('ul', 'differences');
    style.differences.forEach(function (d) {
      var item = element('li', d.counted ? 'lost' : 'added');
      item.appendChild(element('code', null, d.property));
      item.appendChild(document.createTextNode(': ' + d.original + ' \u2192 ' + d.roundTrip +
                                               (d.counted ? '' : ' (the original leaves it at the default)')));
      list.appendChild(item);
    });
    r.row.appendChild(list);
  });
  document.getElementById('figure').textContent =
      'fidelity ' + percent + '% (kept ' + kept + ' of ' + counted + ' pairs) over ' + rows.length +
      (rows.length === 1 ? ' sample' : ' samples') +
      (added ? '; the round trip also changes ' + added + ' pairs that the original leaves at the defaults' : '');
  var lostMost = byLoss.filter(function (t) { return t.lost > 0; }).slice(0, 10);
  var lostBox = document.getElementById('most-lost');
  if (lostMost.length) {
    lostBox.appendChild(element('h2', null, 'Lost most often'));
    var table = element('table');
    lostMost.forEach(function (t) {
      var tr = element('tr');
      tr.appendChild(element('td', null, t.property));
      tr.appendChild(element('td', 'number', t.lost + ' of ' + t.counted + ' pairs lost'));
      table.appendChild(tr);
    });
    lostBox.appendChild(table);
  }
  var end = document.getElementById('unshowable');
  end.appendChild(element('h2', null, unshowable.length + (unshowable.length === 1 ? ' style' : ' styles') +
                                      ' cannot be shown by a sample element'));
  if (unshowable.length) {
    var ul = element('ul');
    unshowable.forEach(function (u) {
      var li = element('li');
      li.appendChild(element('code', null, u.name));
      li.appendChild(document.createTextNode(': ' + u.reason));
      ul.appendChild(li);
    });
    end.appendChild(ul);
  }

  var result = {
    file: data.title, fidelity: percent, pairs: counted, kept: kept, lost: counted - kept, added: added,
    samples: rows.length, properties: byLoss, styles: styles, unshowable: unshowable, errors: errors
  };
  var out = document.createElement('script');
  out.type = 'application/json';
  out.id = data.resultId;
  out.textContent = JSON.stringify(result).replace(/</g, '\\u003c');
  document.body.appendChild(out);
})();
)js";

// Styles the page around the samples; the class names are the ones the script assigns. In the
// .sample rule "all: initial" has to come first, since the later declarations in the same rule
// override it. The baselines use the same .sample box as the visible pairs, so percentages resolve
// against the same 360px in all three. They are moved off to the left rather than hidden with
// display: none, because without a layout box getComputedStyle would not give used pixel lengths
// for properties such as margins.
const char *const previewPageStyle = R"css(body { font: 14px/1.4 sans-serif; margin: 1.5em; color: #222; background: #fff; }
header h1 { font-size: 1.4em; }
#figure { font-size: 1.2em; font-weight: bold; }
.note { color: #555; max-width: 60em; }
.pair { border-top: 1px solid #ccc; padding: 0.5em 0; }
.pair h2 { font: bold 1em monospace; margin: 0.3em 0; }
.sides { display: flex; gap: 1em; }
.side { margin: 0; border: 1px dashed #bbb; padding: 0.3em; }
.side figcaption { font-size: 0.8em; color: #666; }
/* Each sample starts from the initial values, not from this page's style,
   and stays in its box even when the sheet positions it fixed. */
.sample { all: initial; display: block; position: relative; width: 360px; overflow: hidden; contain: layout paint; }
.baseline { position: absolute; left: -10000px; top: 0; }
.differences { margin: 0.3em 0; }
.differences .lost { color: #a00; }
.differences .added { color: #850; }
.same { color: #080; margin: 0.3em 0; }
td.number { padding-left: 1em; }
)css";

} // namespace orvotool
