-- Size tables of the GUI toolkit: made with CreateSize, read through Width and Height.
function CreateSize(width, height)
    return { className = "Size", Width = width or 0, Height = height or 0 }
end
