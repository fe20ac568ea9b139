// Shows a table's rows on a Leaflet map, whatever their number: the clusters of each zoom level
// come made (MapClusterIndex), the map looks up only the squares in view, and the rows' texts are
// read only for a pop-up or the list. Cell texts reach the page only as text nodes.
//
// The map's data, wherever it comes from (this page's own elements, or a window that feeds a
// map pane), has this form:
//   tiles        the tile address
//   rows, placed the rows of the table, and those on the map
//   bounds       [south, west, north, east] of the rows on the map
//   maxZoom, cellPixels, positionBits   as MapClusterIndex has them
//   points       {x, y, row, look}: typed arrays of the rows on the map in Z order (positions
//                0 to 2^positionBits across the world, row index, 1 when it needs a look)
//   levels       per zoom level from 0: {count, looks, x, y, first} typed arrays of its clusters
//                (first: where its rows begin in points; PlotfinchMap.withFirstRows adds it)
//   unplaced     typed array of the row indexes not on the map
//   labels       the texts the page shows, in its language, by name ("%1" and "%2" stand for
//                numbers, which take the form of the page's lang)
//   texts(rows)  a promise of [number, name, address, note(, carried)] for each row asked for
// PlotfinchMap.fromPage(document) reads this page's data, PlotfinchMap.show(data, element)
// draws a map of it, PlotfinchMap.listUnplaced(data, ...) fills the list beside it.
// PlotfinchMap.live(pane, element) is the map pane's: `pane` is the window's web channel object,
// which hands over the data as JSON text (the header fields, and the typed arrays in base64 under
// "arrays") whenever the rows change, the selected rows, and the texts of rows on request; the
// page tells it which row was clicked and where a row was put.
'use strict';
const PlotfinchMap = (function () {
    // Rows a circle's pop-up names at most, and the margin around rows a click zooms in on.
    const PopupRows = 25;
    const FitPadding = 30;
    const TilePixelBits = 8;
    // Pieces of texts kept inflated.
    const KeptTextPieces = 64;
    // The language of the page's texts, whose form numbers take.
    const language = document.documentElement.lang;

    // `text` with %1, %2, ... replaced by the values.
    function fill(text, ...values) {
        return text.replace(/%(\d)/g, (placeholder, n) => values[n - 1] ?? placeholder);
    }

    function element(tag, className, text) {
        const node = document.createElement(tag);
        if (className)
            node.className = className;
        if (text !== undefined)
            node.textContent = text;
        return node;
    }

    // "#12 name", the address below it, the note on a third line, and the row's other cells.
    function rowText(tag, texts) {
        const [number, name, address, note, carried] = texts;
        const node = element(tag, 'row-text');
        const head = element('div', 'row-head');
        head.append(element('span', 'row-number', '#' + number), ' ', element('span', 'row-name', name));
        node.append(head, element('div', 'row-address', address));
        if (note)
            node.append(element('div', 'row-extra', note));
        if (carried)
            node.append(element('div', 'row-extra row-carried', carried));
        return node;
    }

    function decodeBase64(text) {
        if (Uint8Array.fromBase64)
            return Uint8Array.fromBase64(text);
        const binary = atob(text);
        const bytes = new Uint8Array(binary.length);
        for (let i = 0; i < binary.length; ++i)
            bytes[i] = binary.charCodeAt(i);
        return bytes;
    }

    function typedArray(base64, Type) {
        const bytes = decodeBase64(base64);
        return new Type(bytes.buffer, bytes.byteOffset, bytes.byteLength / Type.BYTES_PER_ELEMENT);
    }

    // Where each cluster's rows begin among the points.
    function withFirstRows(level) {
        level.first = new Uint32Array(level.count.length);
        for (let i = 1; i < level.count.length; ++i)
            level.first[i] = level.first[i - 1] + level.count[i - 1];
        return level;
    }

    // The typed arrays of the data, each from `array(name, Type)`.
    function withArrays(data, array) {
        data.points = {
            x: array('points-x', Uint32Array),
            y: array('points-y', Uint32Array),
            row: array('points-row', Uint32Array),
            look: array('points-look', Uint8Array)
        };
        data.unplaced = array('unplaced', Uint32Array);
        const levels = [];
        for (let zoom = 0; zoom < data.levels; ++zoom) {
            const level = name => array('level-' + zoom + '-' + name, Uint32Array);
            levels.push(withFirstRows({count: level('count'), looks: level('looks'),
                                       x: level('x'), y: level('y')}));
        }
        data.levels = levels;
        return data;
    }

    // The data this page holds: a JSON header, typed arrays in base64 (in elements named "data-"
    // and the array's name), and the texts of every `textRows` rows as a deflated JSON array in
    // base64. Each data element leaves the document once read: tens of megabytes of text left in
    // it weigh on whatever walks the document afterwards, such as saving or dumping it, while
    // the script keeps the texts' strings at no extra cost.
    function fromPage(page) {
        const data = withArrays(JSON.parse(page.getElementById('map-data').textContent), (id, Type) => {
            const node = page.getElementById('data-' + id);
            node.remove();
            return typedArray(node.textContent, Type);
        });
        const pieces = Array.from(page.querySelectorAll('.row-texts'), node => {
            node.remove();
            return node.textContent;
        });
        const inflated = new Map();
        function piece(index) {
            if (!inflated.has(index)) {
                if (inflated.size >= KeptTextPieces)
                    inflated.delete(inflated.keys().next().value);
                const stream = new Blob([decodeBase64(pieces[index])]).stream()
                                   .pipeThrough(new DecompressionStream('deflate'));
                inflated.set(index, new Response(stream).text().then(JSON.parse));
            }
            return inflated.get(index);
        }
        data.texts = rows => Promise.all(Array.from(rows, row =>
            piece(Math.floor(row / data.textRows)).then(texts => texts[row % data.textRows])));
        return data;
    }

    // Whether square (ax, ay) comes before (bx, by) in Z order: the higher of the two numbers'
    // first differing bits decides, y's before x's at the same place.
    function zBefore(ax, ay, bx, by) {
        const dx = ax ^ bx;
        const dy = ay ^ by;
        const xDecides = dy < dx && dy < (dx ^ dy);
        return xDecides ? ax < bx : ay < by;
    }

    // The first of the entries (Z ordered positions x, y) whose square at `shift` does not come
    // before (column, line).
    function firstInSquare(x, y, shift, column, line) {
        let low = 0;
        let high = x.length;
        while (low < high) {
            const middle = (low + high) >>> 1;
            if (zBefore(x[middle] >>> shift, y[middle] >>> shift, column, line))
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    }

    // Draws a map of `data` into the element. With `pane` ({rowClicked(row), rowMoved(row,
    // latLng), putLabel}: the map pane) a row's marker can be clicked and dragged, and the map's
    // pop-up menu puts the one selected row. Returns {map, replace(data), select(selection)}:
    // new data drawn in the same view, and the selected rows ({count, rows: [{row, number, lat,
    // lng}]}, lat and lng only for rows on the map) highlighted.
    function show(data, mapElement, pane) {
        const map = L.map(mapElement, {maxZoom: data.maxZoom});
        L.tileLayer(data.tiles, {
            maxZoom: data.maxZoom,
            // The map library takes the credit as markup: the text is escaped, the link ours.
            attribution: '&copy; ' + fill(element('span', '', data.labels.mapCredit).innerHTML,
                                          '<a href="https://www.openstreetmap.org/copyright">OpenStreetMap</a>')
        }).addTo(map);
        const shapes = L.layerGroup().addTo(map);
        let points = data.points;
        // Positions are pixels of zoom 0 after this many bits.
        const zoomZeroScale = Math.pow(2, data.positionBits - TilePixelBits);
        const cellBits = Math.log2(data.cellPixels);

        function latLng(x, y) {
            return map.unproject([x / zoomZeroScale, y / zoomZeroScale], 0);
        }

        function popupOf(marker, rows, count) {
            const list = element('div', 'circle-rows');
            if (count > 1)
                list.append(element('div', 'circle-count', fill(data.labels.rowsHere, count)));
            const items = element(count > 1 ? 'ul' : 'div');
            list.append(items);
            data.texts(rows).then(texts => {
                for (const text of texts.filter(Boolean))
                    items.append(rowText(count > 1 ? 'li' : 'div', text));
                if (count > rows.length)
                    list.append(element('div', 'row-extra', fill(data.labels.andMore, count - rows.length)));
                // The map may have been drawn again meanwhile, without this marker.
                if (marker.isPopupOpen())
                    marker.getPopup().update();
            });
            return list;
        }

        function rowShape(i) {
            const row = points.row[i];
            const place = latLng(points.x[i], points.y[i]);
            let marker;
            if (pane) {
                marker = L.marker(place, {
                    icon: L.divIcon({className: points.look[i] ? 'row-dot look' : 'row-dot',
                                     iconSize: [14, 14]}),
                    draggable: true,
                    keyboard: false
                });
                marker.on('click', () => pane.rowClicked(row));
                marker.on('dragend', () => pane.rowMoved(row, marker.getLatLng()));
            } else {
                marker = L.circleMarker(place, {
                    radius: 7,
                    className: points.look[i] ? 'row-marker look' : 'row-marker'
                });
            }
            // Made once: the pop-up's update, once the texts are in, asks for its content again.
            let content = null;
            return marker.bindPopup(() => content ??= popupOf(marker, [row], 1));
        }

        // A circle stands for several rows: a click zooms in on them, or, where they share one
        // spot or the map is zoomed in all the way, lists them.
        function openCircle(marker, first, count) {
            let minX = Infinity, minY = Infinity, maxX = -Infinity, maxY = -Infinity;
            for (let i = first; i < first + count; ++i) {
                minX = Math.min(minX, points.x[i]);
                maxX = Math.max(maxX, points.x[i]);
                minY = Math.min(minY, points.y[i]);
                maxY = Math.max(maxY, points.y[i]);
            }
            if ((minX !== maxX || minY !== maxY) && map.getZoom() < map.getMaxZoom()) {
                map.fitBounds(L.latLngBounds(latLng(minX, maxY), latLng(maxX, minY)),
                              {padding: [FitPadding, FitPadding]});
                return;
            }
            const rows = Array.from(points.row.subarray(first, first + Math.min(count, PopupRows)));
            marker.bindPopup(popupOf(marker, rows, count), {maxHeight: 300}).openPopup();
        }

        // "7", "940", "9.2K", "1.3M" ("9,2 k" in French): fits the circle; the tooltip has the
        // exact count. Where the language writes thousands out (German "12.345"), the English
        // form with the language's decimal sign.
        const compact = new Intl.NumberFormat(language, {notation: 'compact'});
        const shortForm = new Intl.NumberFormat('en', {notation: 'compact'});
        const decimalSign = new Intl.NumberFormat(language).formatToParts(1.5)
                                .find(part => part.type === 'decimal').value;
        function shortCount(count) {
            const text = compact.format(count);
            return text.length <= 5 ? text : shortForm.format(count).replace('.', decimalSign);
        }

        function circleShape(first, count, looks, x, y) {
            const size = count < 10 ? 'small' : count < 1000 ? 'medium' : 'large';
            const marker = L.marker(latLng(x, y), {
                icon: L.divIcon({
                    className: 'cluster-marker ' + size + (looks ? ' look' : ''),
                    html: element('span', '', shortCount(count)),
                    iconSize: null
                }),
                title: fill(data.labels.rows, count.toLocaleString(language)) +
                       (looks ? fill(data.labels.needLook, looks.toLocaleString(language)) : '')
            });
            return marker.on('click', () => openCircle(marker, first, count));
        }

        // The rows in square (column, line) of the zoom: the cluster of a level the data holds,
        // or else the points found in the square.
        function drawSquare(zoom, shift, column, line) {
            const level = data.levels[zoom];
            const x = level ? level.x : points.x;
            const y = level ? level.y : points.y;
            const begin = firstInSquare(x, y, shift, column, line);
            if (begin === x.length || x[begin] >>> shift !== column || y[begin] >>> shift !== line)
                return;
            let first, count, looks, sumX = 0, sumY = 0;
            if (level) {
                [first, count, looks] = [level.first[begin], level.count[begin], level.looks[begin]];
                sumX = x[begin] * count;
                sumY = y[begin] * count;
            } else {
                first = begin;
                looks = 0;
                let i = begin;
                for (; i < x.length && x[i] >>> shift === column && y[i] >>> shift === line; ++i) {
                    looks += points.look[i];
                    sumX += x[i];
                    sumY += y[i];
                }
                count = i - begin;
            }
            shapes.addLayer(count === 1 ? rowShape(first)
                                        : circleShape(first, count, looks, sumX / count, sumY / count));
        }

        function draw() {
            const zoom = Math.max(0, Math.min(data.maxZoom, Math.round(map.getZoom())));
            const shift = data.positionBits + cellBits - TilePixelBits - zoom;
            const squares = Math.pow(2, zoom + TilePixelBits - cellBits);
            const view = map.getPixelBounds();
            const firstColumn = Math.max(0, Math.floor(view.min.x / data.cellPixels) - 1);
            const firstLine = Math.max(0, Math.floor(view.min.y / data.cellPixels) - 1);
            const lastColumn = Math.min(squares - 1, Math.floor(view.max.x / data.cellPixels) + 1);
            const lastLine = Math.min(squares - 1, Math.floor(view.max.y / data.cellPixels) + 1);
            // A shape whose pop-up is open stays, so that a move (the pop-up's own, to come into
            // view) does not close it.
            shapes.eachLayer(shape => {
                if (!shape.isPopupOpen())
                    shapes.removeLayer(shape);
            });
            for (let line = firstLine; line <= lastLine; ++line)
                for (let column = firstColumn; column <= lastColumn; ++column)
                    drawSquare(zoom, shift, column, line);
        }

        // The view takes in every row on the map, once there are any and the map has room: a
        // margin wider than a narrow map would leave it no zoom at all.
        let fitted = false;
        function fit() {
            const size = map.getSize();
            const padding = Math.min(FitPadding, Math.floor(Math.min(size.x, size.y) / 4));
            fitted = data.placed > 0 && padding > 0;
            if (fitted) {
                const [south, west, north, east] = data.bounds;
                map.fitBounds([[south, west], [north, east]], {padding: [padding, padding]});
            } else {
                map.fitWorld();
            }
        }
        map.on('resize', () => {
            if (!fitted)
                fit();
        });

        const highlights = L.layerGroup().addTo(map);
        let selection = {count: 0, rows: []};
        function select(next) {
            selection = next;
            highlights.clearLayers();
            const places = next.rows.filter(row => row.lat !== undefined)
                               .map(row => L.latLng(row.lat, row.lng));
            for (const place of places)
                highlights.addLayer(L.circleMarker(place, {radius: 12, className: 'row-selected',
                                                           interactive: false}));
            if (places.length === 0)
                return;
            const bounds = L.latLngBounds(places);
            if (map.getBounds().contains(bounds))
                return;
            if (places.length === 1)
                map.panTo(places[0]);
            else
                map.fitBounds(bounds, {padding: [FitPadding, FitPadding], maxZoom: map.getZoom()});
        }

        if (pane) {
            map.on('contextmenu', event => {
                if (selection.count !== 1 || selection.rows.length !== 1)
                    return;
                const [only] = selection.rows;
                const menu = element('div', 'row-menu');
                function command(name, label, run) {
                    const button = element('button', name, label);
                    button.type = 'button';
                    button.addEventListener('click', () => {
                        map.closePopup();
                        run();
                    });
                    menu.append(button);
                }
                command('put-row', pane.putLabel.replace('%1', () => only.number),
                        () => pane.rowMoved(only.row, event.latlng));
                command('other-candidates', pane.candidatesLabel,
                        () => pane.otherCandidates(only.row));
                L.popup().setLatLng(event.latlng).setContent(menu).openOn(map);
            });
        }

        map.on('moveend', draw);
        fit();
        function replace(next) {
            data = next;
            points = next.points;
            if (fitted)
                draw();
            else
                fit();
        }
        return {map, replace, select};
    }

    // The rows that are not on the map, `step` at a time: a list of a million would stall the
    // page. `list` receives the items, `more` is the button that shows the next ones.
    function listUnplaced(data, list, more, step) {
        let shown = 0;
        function showMore() {
            const end = Math.min(data.unplaced.length, shown + step);
            const rows = data.unplaced.subarray(shown, end);
            shown = end;
            more.hidden = true;
            return data.texts(rows).then(texts => {
                for (const text of texts)
                    list.append(rowText('li', [text[0], text[1], text[2],
                                               text[3] || data.labels.noCoordinates]));
                const left = data.unplaced.length - end;
                more.hidden = left === 0;
                more.textContent = fill(data.labels.showMore,
                                        Math.min(left, step).toLocaleString(language),
                                        left.toLocaleString(language));
            });
        }
        more.addEventListener('click', showMore);
        return showMore();
    }

    // The map pane's map, fed by the window through its web channel object.
    function live(pane, mapElement) {
        let shown = null;
        const texts = rows => new Promise(resolve =>
            pane.texts(Array.from(rows), json => resolve(JSON.parse(json))));
        const hooks = {
            putLabel: pane.putRowLabel,
            candidatesLabel: pane.otherCandidatesLabel,
            rowClicked: row => pane.rowClicked(row),
            otherCandidates: row => pane.otherCandidates(row),
            // A row dragged onto a copy of the world east or west of the first goes where it
            // is on the first.
            rowMoved: (row, place) => {
                const wrapped = place.wrap();
                pane.putRow(row, wrapped.lat, wrapped.lng);
            }
        };
        pane.dataChanged.connect(json => {
            const header = JSON.parse(json);
            const arrays = header.arrays;
            delete header.arrays;
            const data = withArrays(header, (id, Type) => typedArray(arrays[id], Type));
            data.texts = texts;
            if (shown)
                shown.replace(data);
            else
                shown = show(data, mapElement, hooks);
            // Once the frame that shows it is painted, so that the window knows what a map
            // costs to draw and sends the next no sooner than it can afford.
            requestAnimationFrame(() => setTimeout(() => pane.drawn()));
        });
        pane.selectionChanged.connect(json => shown?.select(JSON.parse(json)));
        pane.ready();
    }

    return {fromPage, withFirstRows, show, listUnplaced, live, language};
})();

// The page of all rows: its own data, a map of it, and the list beside it.
if (document.getElementById('map-data')) {
    const ListStep = 500;
    const data = PlotfinchMap.fromPage(document);
    PlotfinchMap.show(data, 'map');
    const language = PlotfinchMap.language;
    document.getElementById('placed-count').textContent = data.placed.toLocaleString(language);
    document.getElementById('unplaced-count').textContent =
        data.unplaced.length.toLocaleString(language);
    document.getElementById('none').hidden = data.unplaced.length > 0;
    PlotfinchMap.listUnplaced(data, document.getElementById('unplaced'),
                              document.getElementById('more'), ListStep);
} else if (typeof QWebChannel === 'function' && window.qt?.webChannelTransport) {
    new QWebChannel(qt.webChannelTransport, channel => PlotfinchMap.live(channel.objects.pane, 'map'));
}
