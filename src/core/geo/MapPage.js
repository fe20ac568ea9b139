// Shows the rows of the page's JSON block on a Leaflet map. Rows that lie close together on the
// screen are drawn as one numbered circle, worked out afresh for each view, so that any number of
// rows costs the browser a few hundred shapes. Cell texts reach the page only as text nodes.
'use strict';
(function () {
    // Side, in screen pixels, of the squares whose rows are drawn as one circle.
    const CellPixels = 48;
    // Rows of the list added at a time, and rows a circle's pop-up names at most.
    const ListStep = 500;
    const PopupRows = 25;
    const MaxZoom = 19;
    const FitPadding = 30;
    // Where Web Mercator ends; the poles lie at infinity.
    const MaxLatitude = 85.0511287798;

    const data = JSON.parse(document.getElementById('rows').textContent);
    const placed = data.placed;
    const unplaced = data.unplaced;
    const count = placed.lat.length;

    function element(tag, className, text) {
        const node = document.createElement(tag);
        if (className)
            node.className = className;
        if (text !== undefined)
            node.textContent = text;
        return node;
    }

    // "#12 name", the address below it, and whatever else is given on a third line.
    function rowText(tag, number, name, address, extra) {
        const node = element(tag, 'row-text');
        const head = element('div', 'row-head');
        head.append(element('span', 'row-number', '#' + number), ' ', element('span', 'row-name', name));
        node.append(head, element('div', 'row-address', address));
        if (extra)
            node.append(element('div', 'row-extra', extra));
        return node;
    }

    function placedText(tag, i) {
        return rowText(tag, placed.number[i], placed.name[i], placed.address[i],
                       placed.look[i] ? 'needs a look' : '');
    }

    // Positions on the Web Mercator square, 0 to 1 across the world, and the rows' bounds.
    const mx = new Float64Array(count);
    const my = new Float64Array(count);
    let south = 90, west = 180, north = -90, east = -180;
    for (let i = 0; i < count; ++i) {
        const lat = placed.lat[i];
        const lng = placed.lng[i];
        const sin = Math.sin(Math.max(-MaxLatitude, Math.min(MaxLatitude, lat)) * Math.PI / 180);
        mx[i] = (lng + 180) / 360;
        my[i] = 0.5 - Math.log((1 + sin) / (1 - sin)) / (4 * Math.PI);
        south = Math.min(south, lat);
        north = Math.max(north, lat);
        west = Math.min(west, lng);
        east = Math.max(east, lng);
    }

    const map = L.map('map', {maxZoom: MaxZoom});
    L.tileLayer(data.tiles, {
        maxZoom: MaxZoom,
        attribution: '&copy; <a href="https://www.openstreetmap.org/copyright">OpenStreetMap</a> contributors'
    }).addTo(map);
    const shapes = L.layerGroup().addTo(map);

    function worldPixels(zoom) {
        return 256 * Math.pow(2, zoom);
    }

    // The square a position (0 to 1) falls into, across a world of the given size in pixels.
    function square(position, world) {
        return Math.floor(position * world / CellPixels);
    }

    // The rows in the square (column, line) of the given zoom.
    function rowsInSquare(zoom, column, line) {
        const world = worldPixels(zoom);
        const rows = [];
        for (let i = 0; i < count; ++i)
            if (square(mx[i], world) === column && square(my[i], world) === line)
                rows.push(i);
        return rows;
    }

    // A circle stands for several rows: a click zooms in on them, or, where they share one spot
    // or the map is zoomed in all the way, lists them.
    function openCircle(marker, zoom, column, line) {
        const rows = rowsInSquare(zoom, column, line);
        const bounds = L.latLngBounds(rows.map(i => [placed.lat[i], placed.lng[i]]));
        const oneSpot = bounds.getSouthWest().equals(bounds.getNorthEast());
        if (!oneSpot && zoom < map.getMaxZoom()) {
            map.fitBounds(bounds, {padding: [FitPadding, FitPadding]});
            return;
        }
        const list = element('div', 'circle-rows');
        list.append(element('div', 'circle-count', rows.length + ' rows here'));
        const items = element('ul');
        for (const i of rows.slice(0, PopupRows))
            items.append(placedText('li', i));
        list.append(items);
        if (rows.length > PopupRows)
            list.append(element('div', 'row-extra', 'and ' + (rows.length - PopupRows) + ' more'));
        marker.bindPopup(list, {maxHeight: 300}).openPopup();
    }

    function rowShape(i) {
        return L.circleMarker([placed.lat[i], placed.lng[i]], {
            radius: 7,
            className: placed.look[i] ? 'row-marker look' : 'row-marker'
        }).bindPopup(() => placedText('div', i));
    }

    // "7", "940", "9.2K", "1.3M": fits the circle; the tooltip has the exact count.
    const shortCount = new Intl.NumberFormat('en', {notation: 'compact'});

    function circleShape(zoom, column, line, rows, looks, x, y) {
        const size = rows < 10 ? 'small' : rows < 1000 ? 'medium' : 'large';
        const marker = L.marker(map.unproject([x, y], zoom), {
            icon: L.divIcon({
                className: 'cluster-marker ' + size + (looks ? ' look' : ''),
                html: element('span', '', shortCount.format(rows)),
                iconSize: null
            }),
            title: rows.toLocaleString('en') + ' rows' +
                   (looks ? ', ' + looks.toLocaleString('en') + ' need a look' : '')
        });
        return marker.on('click', () => openCircle(marker, zoom, column, line));
    }

    // Sorts the rows in view into squares and draws one shape per square.
    function draw() {
        const zoom = map.getZoom();
        const world = worldPixels(zoom);
        const view = map.getPixelBounds();
        const firstColumn = Math.floor(view.min.x / CellPixels) - 1;
        const firstLine = Math.floor(view.min.y / CellPixels) - 1;
        const columns = Math.floor(view.max.x / CellPixels) + 2 - firstColumn;
        const lines = Math.floor(view.max.y / CellPixels) + 2 - firstLine;
        const cells = columns * lines;
        const rows = new Int32Array(cells);
        const first = new Int32Array(cells);
        const looks = new Int32Array(cells);
        const sumX = new Float64Array(cells);
        const sumY = new Float64Array(cells);
        for (let i = 0; i < count; ++i) {
            const column = square(mx[i], world) - firstColumn;
            const line = square(my[i], world) - firstLine;
            if (column < 0 || column >= columns || line < 0 || line >= lines)
                continue;
            const cell = line * columns + column;
            if (rows[cell]++ === 0)
                first[cell] = i;
            looks[cell] += placed.look[i];
            sumX[cell] += mx[i];
            sumY[cell] += my[i];
        }
        shapes.clearLayers();
        for (let cell = 0; cell < cells; ++cell) {
            if (rows[cell] === 1)
                shapes.addLayer(rowShape(first[cell]));
            else if (rows[cell] > 1)
                shapes.addLayer(circleShape(zoom, firstColumn + cell % columns,
                                            firstLine + Math.floor(cell / columns), rows[cell],
                                            looks[cell], world * sumX[cell] / rows[cell],
                                            world * sumY[cell] / rows[cell]));
        }
    }

    map.on('moveend', draw);
    if (count > 0)
        map.fitBounds([[south, west], [north, east]], {padding: [FitPadding, FitPadding]});
    else
        map.fitWorld();

    // The rows that are not on the map, a step at a time: a list of a million would stall the page.
    document.getElementById('placed-count').textContent = count.toLocaleString('en');
    document.getElementById('unplaced-count').textContent =
        unplaced.number.length.toLocaleString('en');
    document.getElementById('none').hidden = unplaced.number.length > 0;
    const list = document.getElementById('unplaced');
    const more = document.getElementById('more');
    function showMore() {
        const end = Math.min(unplaced.number.length, list.childElementCount + ListStep);
        for (let i = list.childElementCount; i < end; ++i)
            list.append(rowText('li', unplaced.number[i], unplaced.name[i], unplaced.address[i],
                                unplaced.coordinates[i] || 'no coordinates'));
        const left = unplaced.number.length - end;
        more.hidden = left === 0;
        more.textContent = 'Show ' + Math.min(left, ListStep).toLocaleString('en') + ' more of ' +
                           left.toLocaleString('en');
    }
    more.addEventListener('click', showMore);
    showMore();
})();
